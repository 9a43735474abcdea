#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

  // The line width (kUnlimitedWidth for a file) and the column the line
  // stands at, 0 at its start.
  int width() const { return width_; }
  int column() const { return column_; }

  // Disk file channels only (takesLaidOutStatements): whole statements
  // laid out by the caller as printText, printNumber, tabTo and endLine
  // would write them on a file, straight behind the block's bytes, so that
  // they join the block without a copy. reserve starts a statement as any
  // item does, so that a pending abort leaves before a byte is laid out,
  // and returns room for kLaidOutSize bytes at column(). commit(end,
  // columnAfter) takes the bytes laid out up to `end`, which leave the line
  // at `columnAfter`; the statements laid out end there, each where its
  // line end is, so that an abort marked meanwhile acts before the next.
  bool takesLaidOutStatements() const { return blockWrites_; }
  static constexpr std::size_t kLaidOutSize = 1024;
  char* reserve() {
    beginItem();
    return blockEnd();
  }
  void commit(const char* end, int columnAfter) {
    const auto size = static_cast<std::size_t>(end - blockEnd());
    // Past the room the bytes behind the block's array are lost already.
    if (size > kLaidOutSize) [[unlikely]] {
      RoomOverrun();
    }
    column_ = columnAfter;
    statementOpen_ = false;
    takeLaidOut(size);
  }

  // What a tab stop pads with: as many spaces as the widest line.
  static constexpr std::array<char, kUnlimitedWidth> kSpaces = [] {
    std::array<char, kUnlimitedWidth> spaces{};
    spaces.fill(' ');
    return spaces;
  }();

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
  [[noreturn]] static void RoomOverrun();
  // What `earlier` has gathered goes out before this channel's bytes; a
  // sink that holds nothing is not asked.
  void deliverEarlier() {
    if (earlier_ != nullptr && earlier_->mayHoldGathered()) earlier_->flush();
  }
  void printNumberText(std::int32_t value);
  void printItem(std::string_view text);
  // `text` lies at the start of `buffer`, which has room behind it.
  void printNumberItem(std::string_view text, NumberTextBuffer& buffer);
  void writeTracked(std::string_view bytes);
  void emit(std::string_view bytes);
  // Right behind the block's last byte.
  char* blockEnd() { return block_.data() + blockStart_ + blockUsed_; }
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
  int width_;
  int column_ = 0;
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
  // Few: channels live on the run's stack, whose touched pages count in
  // the run's peak memory (eight places cost it 24 KB); three keep it
  // within a page of a single block and still spare two moves in three.
  static constexpr std::size_t kBlockPlaces = 3;
  // The places of the block, then the room for laid-out statements behind
  // the last one's end. Every other channel keeps `blockStart_` and
  // `blockUsed_` at 0.
  std::array<char, kBlockPlaces * kFileBufferSize + kLaidOutSize> block_;
};

}  // namespace rollcall
