#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/abort_signal.h"
#include "platform/byte_sink.h"
#include "print/number_text.h"
#include "print/pending_bytes.h"

namespace rollcall {

// One output channel of the program: the console, the printer or a report
// file. Every byte the program shows or prints goes through one, so that its
// column count stays true. Output is made of print statements: a sequence of
// items (texts, numbers, tab stops) closed by endLine or left open, in which
// case the next statement continues the line.
//
// The channel knows the line rules of its kind: the console and the printer
// are 80 columns wide and an item that does not fit starts a new line; a file
// has no width. Line ends are CR LF. Errors of the sink (RunError) pass
// through unchanged.
//
// An abort takes effect between two statements, never inside one: the first
// item of every statement looks for a pending abort on the process's mark
// and leaves by AbortRequest before it writes anything.
//
// The sink is not owned and must outlive the channel.
class PrintChannel {
 public:
  enum class Kind { kConsole, kPrinter, kFile };

  static constexpr int kScreenWidth = 80;
  static constexpr int kPrinterWidth = 80;
  // A file has no width; this stands for it in tab stops.
  static constexpr int kUnlimitedWidth = 255;
  static constexpr std::size_t kFileBufferSize = 512;

  // `smartTerminal`: standard output is a terminal, so moveToColumnOne can
  // return the cursor; otherwise it writes nothing.
  static PrintChannel Console(ByteSink& sink, bool smartTerminal);
  static PrintChannel Printer(ByteSink& sink);
  static PrintChannel File(ByteSink& sink);

  PrintChannel(PrintChannel&&) = default;
  PrintChannel& operator=(PrintChannel&&) = default;
  ~PrintChannel() = default;

  Kind kind() const { return kind_; }

  void printText(std::string_view text);
  void printNumber(std::int16_t value);
  void printNumber(std::int32_t value);
  void printNumber(float value);
  // To the 1-based column n: spaces, after a line end when the line is
  // already past it.
  void tabTo(int n);
  void endLine();
  // Console only: back to column 1 of the current screen line.
  void moveToColumnOne();
  // Ends a statement that leaves its line open, as endLine ends one that
  // closes it: the sink learns where each statement ends (ByteSink::
  // endStatement), so that a terminal can show it in one write.
  void endStatement() { endStatementWith(ByteSink::StatementEnd::kLineOpen); }
  // Console only: moveToColumnOne returns the cursor (a terminal).
  bool returnsToColumnOne() const {
    return kind_ == Kind::kConsole && smartTerminal_;
  }
  // Console only: a whole statement that leaves its line open, laid out by
  // the caller as its items would write it (fit rule, line ends), leaving
  // the line at `columnAfter`; handed to the sink in one piece. For the
  // counter redrawn once a record.
  void printOpenStatement(std::string_view bytes, int columnAfter) {
    beginItem();
    column = columnAfter;
    statementOpen_ = false;
    // Inline: the counter's statement, once a record, goes to the sink in
    // one call where it lies.
    if (pending_.empty()) [[likely]] {
      deliverEarlier();
      sink_->writeOpenStatement(bytes);
      return;
    }
    printOpenStatementAfterPending(bytes);
  }

  // A file has no width and breaks no line, so a statement for it can be
  // laid out whole beforehand (ComposedLine does).
  bool takesComposedText() const { return kind_ == Kind::kFile; }
  // Room for a composed line of the longest items the program prints, tab
  // stops included; a longer one is handed over in parts.
  static constexpr std::size_t kComposedLineSize = 400;
  // Where a composed statement for a file is laid out, one statement at a
  // time, before it is handed over. On a disk file the room lies right
  // behind the bytes the block holds, so that a line laid out there joins
  // the block without a copy; it moves as the block fills.
  std::span<char> composeRoom() {
    return std::span<char>(blockEnd(), kComposedLineSize);
  }
  // File channels only: `bytes` as printText would write them, with
  // `columnAfter` the column they leave, already counted by the caller.
  // Bytes laid out at the start of composeRoom() are taken where they lie.
  void printComposed(std::string_view bytes, int columnAfter);
  // File channels only: the rest of a composed statement, `line`, which
  // ends with the line end, and the end of the statement, as printText of
  // its bytes and endLine would write them. A line laid out at the start
  // of composeRoom() is taken where it lies.
  void printComposedLine(std::string_view line) {
    beginItem();
    column = 0;
    // Inline: the entry block ends most of its lines here, each already
    // laid out in the block.
    if (laidInBlock(line)) [[likely]] {
      takeLaidOut(line.size());
      statementOpen_ = false;
      return;
    }
    printComposedLineElsewhere(line);
  }

  // Disk file channels only (takesLaidOutStatements): a run of whole
  // statements laid out at once, straight behind the block's bytes, in room
  // for kLaidOutSize bytes; the caller keeps within it. beginLaidOut starts
  // the first statement as any item does, so that a pending abort leaves
  // before a byte is written, and returns the room. endLaidOut(end) takes
  // the bytes laid out up to `end`, whose last statement ends with a line
  // end; the statements between them end where their line ends do, as an
  // abort marked meanwhile acts before the statement that follows the run.
  bool takesLaidOutStatements() const { return blockWrites_; }
  static constexpr std::size_t kLaidOutSize = 1024;
  char* beginLaidOut() {
    beginItem();
    return blockEnd();
  }
  void endLaidOut(const char* end) {
    column = 0;
    statementOpen_ = false;
    takeLaidOut(static_cast<std::size_t>(end - blockEnd()));
  }

  // Delivers what the channel still holds. Does not close the sink.
  void flush();
  // Delivers what the channel holds and what its sink has gathered: for
  // console lines that must show before a long stretch without output.
  void deliverGathered();

  // From here on, everything `earlier` has gathered is delivered before any
  // byte of this channel: console lines shown before a report line go out
  // before it, and before a printer that stalls can hold the run.
  void deliverAfter(ByteSink& earlier) { earlier_ = &earlier; }

  // The text of a number, as number_text.h spells it: a sign character
  // ("-", or a space for zero and positive values) and the digits;
  // single-precision values are rounded to 7 significant digits and take
  // the exponent form when they need it.
  static std::string numberText(std::int16_t value);
  static std::string numberText(std::int32_t value);
  static std::string numberText(float value);

  int width;
  int column = 0;

 private:
  PrintChannel(Kind kind, ByteSink& sink, int lineWidth, bool smartTerminal);

  // Every entry point that adds to a statement starts with this.
  void beginItem() {
    if (!statementOpen_) beginStatement();
  }
  void beginStatement() {
    abortMark_->lookFor();
    statementOpen_ = true;
  }
  void endStatementWith(ByteSink::StatementEnd end);
  // printOpenStatement when items of the statement are still held.
  void printOpenStatementAfterPending(std::string_view bytes);
  // What `earlier` has gathered goes out before this channel's bytes; a
  // sink that holds nothing is not asked.
  void deliverEarlier() {
    if (earlier_ != nullptr && earlier_->mayHoldGathered()) earlier_->flush();
  }
  void printNumberText(std::int32_t value);
  void printItem(std::string_view text);
  // printComposedLine of a line not laid out in the block.
  void printComposedLineElsewhere(std::string_view line);
  // `text` lies at the start of `buffer`, which has room behind it.
  void printNumberItem(std::string_view text, NumberTextBuffer& buffer);
  void writeTracked(std::string_view bytes);
  void emit(std::string_view bytes);
  // True when `bytes` were laid out in the compose room of a disk file.
  bool laidInBlock(std::string_view bytes) const {
    return blockWrites_ && bytes.data() == blockEnd() &&
           bytes.size() <= kComposedLineSize;
  }
  // Right behind the block's last byte.
  char* blockEnd() { return block_.data() + blockStart_ + blockUsed_; }
  const char* blockEnd() const {
    return block_.data() + blockStart_ + blockUsed_;
  }
  // The block takes the `size` bytes laid out behind it.
  void takeLaidOut(std::size_t size) {
    blockUsed_ += size;
    if (blockUsed_ >= kFileBufferSize) [[unlikely]] {
      writeFullBlock();
    }
  }
  // The block's first 512 bytes go to the sink, as often as it holds them;
  // what lies behind them starts the next block, where it lies.
  void writeFullBlock();
  void emitLineEnd();
  void deliverPending();
  // The printer receives every item as it is written. The console's items
  // wait for the end of their statement, which its sink gathers anyway.
  void deliverItem() {
    if (kind_ == Kind::kPrinter) flush();
  }

  Kind kind_;
  ByteSink* sink_;
  ByteSink* earlier_ = nullptr;
  bool smartTerminal_;
  const AbortMark* abortMark_ = &ProcessAbortMark();
  bool statementOpen_ = false;
  // A disk file collects its bytes in `block_`; every other channel in
  // `pending_` until the item or statement ends.
  bool blockWrites_;
  // The block starts at `blockStart_` in `block_`, a multiple of 512: a
  // full block is written where it lies and the next one starts behind it,
  // so that the bytes laid out past a block's end are moved back to the
  // front only once every kBlockPlaces blocks.
  std::size_t blockStart_ = 0;
  std::size_t blockUsed_ = 0;
  PendingBytes pending_;
  static constexpr std::size_t kRoomBehind =
      std::max(kComposedLineSize, kLaidOutSize);
  // Few: channels live on the run's stack, whose touched pages count in
  // the run's peak memory (eight places cost it 24 KB); three keep it
  // within a page of a single block and still spare two moves in three.
  static constexpr std::size_t kBlockPlaces = 3;
  // The places of the block, then the compose room behind the last one's
  // end. Every other channel keeps `blockStart_` and `blockUsed_` at 0 and
  // lays out its lines at the start.
  std::array<char, kBlockPlaces * kFileBufferSize + kRoomBehind> block_;
};

}  // namespace rollcall
