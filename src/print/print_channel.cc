#include "print/print_channel.h"

namespace rollcall {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsPrintable(unsigned char byte) { return byte >= 0x20; }

}  // namespace

PrintChannel::PrintChannel(Kind kind, ByteSink& sink, int lineWidth,
                           bool smartTerminal)
    : width(lineWidth),
      kind_(kind),
      sink_(&sink),
      smartTerminal_(smartTerminal),
      flushEachStatement_(kind != Kind::kFile || sink.isCharacterDevice()) {}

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
  printItem(text);
  deliverItem();
}

void PrintChannel::printNumber(std::int16_t value) {
  printItem(numberText(value) + ' ');
  deliverItem();
}

void PrintChannel::printNumber(std::int32_t value) {
  printItem(numberText(value) + ' ');
  deliverItem();
}

void PrintChannel::printNumber(float value) {
  printItem(numberText(value) + ' ');
  deliverItem();
}

void PrintChannel::printItem(std::string_view text) {
  if (text.empty()) return;
  // The fit rule: an item that does not fit the rest of the line starts the
  // next one. It is never split; a file has no width.
  if (kind_ != Kind::kFile && column > 0 &&
      column + static_cast<long>(text.size()) > width) {
    emitLineEnd();
  }
  writeTracked(text);
}

void PrintChannel::tabTo(int n) {
  int lineWidth = kind_ == Kind::kFile ? kUnlimitedWidth : width;
  int target = (n < 1 ? 0 : n - 1) % lineWidth;
  if (target < column) emitLineEnd();
  if (target > column) writeTracked(std::string(target - column, ' '));
  deliverItem();
}

void PrintChannel::endLine() {
  emitLineEnd();
  deliverItem();
  if (flushEachStatement_) flush();
}

void PrintChannel::moveToColumnOne() {
  if (kind_ != Kind::kConsole) return;
  // Redirected output has no cursor: the redraws follow one another on the
  // line and the column keeps counting, so the fit rule breaks them at 80.
  if (!smartTerminal_) return;
  emit("\r");
  column = 0;
  deliverItem();
}

void PrintChannel::writeTracked(std::string_view bytes) {
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (IsPrintable(byte)) {
      if (kind_ == Kind::kConsole && column >= width) {
        // The screen line is full: the character goes to the next line.
        emit(bytes.substr(runStart, i - runStart));
        runStart = i;
        emitLineEnd();
      }
      ++column;
      if (kind_ == Kind::kPrinter && column == width) {
        // The printer ends a full line at once.
        emit(bytes.substr(runStart, i + 1 - runStart));
        runStart = i + 1;
        emitLineEnd();
      }
    } else if (byte == '\r') {
      column = 0;
      if (kind_ == Kind::kPrinter) {
        // Every carriage return reaches the printer with a line feed.
        emit(bytes.substr(runStart, i - runStart));
        runStart = i + 1;
        emitLineEnd();
      }
    } else if (byte == '\b' && kind_ == Kind::kPrinter) {
      if (column > 0) --column;
    }
  }
  emit(bytes.substr(runStart));
}

void PrintChannel::emitLineEnd() {
  emit(kLineEnd);
  column = 0;
}

void PrintChannel::emit(std::string_view bytes) {
  pending_.append(bytes);
  if (kind_ == Kind::kFile && !flushEachStatement_) {
    // A disk file is written in blocks of 512 bytes, one when the buffer
    // fills.
    std::size_t written = 0;
    while (pending_.size() - written >= kFileBufferSize) {
      sink_->write(std::string_view(pending_).substr(written, kFileBufferSize));
      written += kFileBufferSize;
    }
    if (written > 0) pending_.erase(0, written);
  }
}

void PrintChannel::deliverItem() {
  // The console and the printer receive every item as it is written.
  if (kind_ != Kind::kFile) flush();
}

void PrintChannel::flush() {
  if (pending_.empty()) return;
  std::string bytes;
  bytes.swap(pending_);
  sink_->write(bytes);
}

}  // namespace rollcall
