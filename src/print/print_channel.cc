#include "print/print_channel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bytes/control_byte.h"
#include "print/file_column.h"
#include "print/number_text.h"

namespace rollcall {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsPrintable(unsigned char byte) { return byte >= 0x20; }

// Pending bytes handed to the sink leave the channel even when the sink
// throws: nothing is retried.
struct EmptiedOnLeaving {
  PendingBytes& bytes;
  ~EmptiedOnLeaving() { bytes.clear(); }
};

}  // namespace

PrintChannel::PrintChannel(Kind kind, ByteSink& sink, int lineWidth,
                           bool smartTerminal)
    : kind_(kind),
      width_(lineWidth),
      sink_(&sink),
      smartTerminal_(smartTerminal),
      blockWrites_(kind == Kind::kFile && !sink.writesEachStatementAtOnce()) {}

PrintChannel PrintChannel::Console(ByteSink& sink, bool smartTerminal) {
  return PrintChannel(Kind::kConsole, sink, kScreenWidth, smartTerminal);
}

PrintChannel PrintChannel::Printer(ByteSink& sink) {
  return PrintChannel(Kind::kPrinter, sink, kPrinterWidth, false);
}

PrintChannel PrintChannel::File(ByteSink& sink) {
  return PrintChannel(Kind::kFile, sink, kUnlimitedWidth, false);
}

void PrintChannel::printText(std::string_view text) {
  beginItem();
  if (blockWrites_) {
    // A disk file: no width to fit, nothing delivered until a block fills.
    column_ = FileColumnAfter(text, column_);
    emit(text);
    return;
  }
  // Most console items are printable text no longer than a line: the fit
  // rule, then counted and kept at once.
  if (kind_ == Kind::kConsole && static_cast<long>(text.size()) <= width_ &&
      !HasControlByte(text)) {
    if (column_ + static_cast<long>(text.size()) > width_) emitLineEnd();
    column_ += static_cast<int>(text.size());
    pending_.append(text);
    return;
  }
  printItem(text);
  deliverItem();
}

void PrintChannel::writeFullBlock() {
  // Should a write fail, the bytes behind the block are lost with it, as
  // when the block fills in the middle of an item; the block itself as
  // flush loses it.
  const std::size_t start = blockStart_;
  const std::size_t rest = blockUsed_ - kFileBufferSize;
  blockUsed_ = kFileBufferSize;
  deliverEarlier();
  blockStart_ = 0;
  blockUsed_ = 0;
  sink_->write(std::string_view(block_.data() + start, kFileBufferSize));
  std::size_t next = start + kFileBufferSize;
  if (rest >= kFileBufferSize) [[unlikely]] {
    // Another whole block lies behind this one: it goes out as well.
    blockStart_ = next;
    blockUsed_ = rest;
    writeFullBlock();
    return;
  }
  // The last place leaves room for a whole block and the compose room
  // behind it; past it the rest goes back to the front.
  if (next > (kBlockPlaces - 1) * kFileBufferSize) {
    std::memmove(block_.data(), block_.data() + next, rest);
    next = 0;
  }
  blockStart_ = next;
  blockUsed_ = rest;
}

void PrintChannel::printNumber(std::int16_t value) {
  printNumber(static_cast<std::int32_t>(value));
}

void PrintChannel::printNumber(std::int32_t value) {
  beginItem();
  // The item is the number's text and one space. On the console, where it
  // never fills a whole line, it follows the fit rule and is spelled
  // straight into the pending bytes.
  const std::size_t size = WholeNumberTextSize(value) + 1;
  if (kind_ == Kind::kConsole) {
    if (column_ + static_cast<long>(size) > width_) emitLineEnd();
    column_ += static_cast<int>(size);
    *SpellWholeNumber(value, pending_.extend(size)) = ' ';
    return;
  }
  printNumberText(value);
}

void PrintChannel::printNumberText(std::int32_t value) {
  NumberTextBuffer buffer;
  printNumberItem(WholeNumberText(value, buffer), buffer);
}

void PrintChannel::printNumber(float value) {
  NumberTextBuffer buffer;
  printNumberItem(FloatText(value, buffer), buffer);
}

void PrintChannel::printNumberItem(std::string_view text,
                                   NumberTextBuffer& buffer) {
  // The item is the number's text and one space, written behind it in the
  // buffer that holds the text.
  buffer[text.size()] = ' ';
  printText(std::string_view(buffer.data(), text.size() + 1));
}

std::string PrintChannel::numberText(std::int16_t value) {
  NumberTextBuffer buffer;
  return std::string(WholeNumberText(value, buffer));
}

std::string PrintChannel::numberText(std::int32_t value) {
  NumberTextBuffer buffer;
  return std::string(WholeNumberText(value, buffer));
}

std::string PrintChannel::numberText(float value) {
  NumberTextBuffer buffer;
  return std::string(FloatText(value, buffer));
}

void PrintChannel::printItem(std::string_view text) {
  if (text.empty()) return;
  // The fit rule: an item that does not fit the rest of the line starts the
  // next one. It is never split; a file has no width.
  if (kind_ != Kind::kFile && column_ > 0 &&
      column_ + static_cast<long>(text.size()) > width_) {
    emitLineEnd();
  }
  writeTracked(text);
}

void PrintChannel::tabTo(int n) {
  beginItem();
  int lineWidth = kind_ == Kind::kFile ? kUnlimitedWidth : width_;
  int target = (n < 1 ? 0 : n - 1) % lineWidth;
  if (target < column_) emitLineEnd();
  if (target > column_) {
    // The target lies within the width, so the spaces never break a line.
    emit(std::string_view(kSpaces.data(),
                          static_cast<std::size_t>(target - column_)));
    column_ = target;
  }
  deliverItem();
}

void PrintChannel::endLine() {
  beginItem();
  emitLineEnd();
  // Everything but a disk file, a character device among them, receives
  // each statement as it ends.
  endStatementWith(ByteSink::StatementEnd::kLineEnded);
}

void PrintChannel::moveToColumnOne() {
  beginItem();
  if (kind_ != Kind::kConsole) return;
  // Redirected output has no cursor: the redraws follow one another on the
  // line and the column keeps counting, so the fit rule breaks them at 80.
  if (!smartTerminal_) return;
  emit("\r");
  column_ = 0;
  deliverItem();
}

void PrintChannel::endStatementWith(ByteSink::StatementEnd end) {
  beginItem();
  statementOpen_ = false;
  if (blockWrites_) return;
  if (end == ByteSink::StatementEnd::kLineOpen && !pending_.empty()) {
    // The console's counter, once a record: the statement and its end in
    // one call.
    deliverEarlier();
    const EmptiedOnLeaving emptied{pending_};
    sink_->writeOpenStatement(pending_.bytes());
    return;
  }
  deliverPending();
  sink_->endStatement(end);
}

void PrintChannel::RoomOverrun() { std::abort(); }

void PrintChannel::deliverPending() {
  // The pending bytes of a channel that delivers its statements (its block
  // stays empty), and the second half of flush.
  if (pending_.empty()) return;
  deliverEarlier();
  const EmptiedOnLeaving emptied{pending_};
  sink_->write(pending_.bytes());
}

void PrintChannel::deliverGathered() {
  flush();
  sink_->flush();
}

void PrintChannel::writeTracked(std::string_view bytes) {
  if (kind_ == Kind::kFile) {
    // A file line never breaks; only a carriage return moves its column.
    column_ = FileColumnAfter(bytes, column_);
    emit(bytes);
    return;
  }
  // Most items are printable text that fits the line: counted at once. The
  // printer breaks a line as its last column fills, so there the item must
  // end before it.
  const long end = column_ + static_cast<long>(bytes.size());
  if ((kind_ == Kind::kConsole ? end <= width_ : end < width_) &&
      !HasControlByte(bytes)) {
    column_ = static_cast<int>(end);
    emit(bytes);
    return;
  }
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (IsPrintable(byte)) {
      if (kind_ == Kind::kConsole && column_ >= width_) {
        // The screen line is full: the character goes to the next line.
        emit(bytes.substr(runStart, i - runStart));
        runStart = i;
        emitLineEnd();
      }
      ++column_;
      if (kind_ == Kind::kPrinter && column_ == width_) {
        // The printer ends a full line at once.
        emit(bytes.substr(runStart, i + 1 - runStart));
        runStart = i + 1;
        emitLineEnd();
      }
    } else if (byte == '\r') {
      column_ = 0;
      if (kind_ == Kind::kPrinter) {
        // Every carriage return reaches the printer with a line feed.
        emit(bytes.substr(runStart, i - runStart));
        runStart = i + 1;
        emitLineEnd();
      }
    } else if (byte == '\b' && kind_ == Kind::kPrinter) {
      if (column_ > 0) --column_;
    }
  }
  emit(bytes.substr(runStart));
}

void PrintChannel::emitLineEnd() {
  column_ = 0;
  if (!blockWrites_) {
    pending_.append(kLineEnd);
    return;
  }
  if (blockUsed_ + 2 < kFileBufferSize) {
    std::memcpy(blockEnd(), kLineEnd.data(), 2);
    blockUsed_ += 2;
    return;
  }
  emit(kLineEnd);
}

void PrintChannel::emit(std::string_view bytes) {
  if (!blockWrites_) {
    pending_.append(bytes);
    return;
  }
  // A disk file is written in blocks of 512 bytes, one each time the block
  // fills. Most items fit in what is left of the block.
  if (bytes.size() < kFileBufferSize - blockUsed_) {
    std::memcpy(blockEnd(), bytes.data(), bytes.size());
    blockUsed_ += bytes.size();
    return;
  }
  while (!bytes.empty()) {
    std::size_t n = std::min(bytes.size(), kFileBufferSize - blockUsed_);
    std::memcpy(blockEnd(), bytes.data(), n);
    blockUsed_ += n;
    bytes.remove_prefix(n);
    if (blockUsed_ == kFileBufferSize) flush();
  }
}

void PrintChannel::flush() {
  // A channel holds bytes in its block (a disk file) or pending (any
  // other), never in both.
  if (blockUsed_ > 0) {
    deliverEarlier();
    // Emptied before the write: nothing is retried when it fails.
    const std::size_t start = blockStart_;
    const std::size_t used = blockUsed_;
    blockStart_ = 0;
    blockUsed_ = 0;
    sink_->write(std::string_view(block_.data() + start, used));
  }
  deliverPending();
}

}  // namespace rollcall
