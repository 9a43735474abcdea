#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bytes/short_copy.h"
#include "print/file_column.h"
#include "print/number_text.h"
#include "print/print_channel.h"

namespace rollcall {

// Print statements are stated once, as calls of the verbs label (a text of
// printable bytes), text (any bytes), number, tabTo and endLine on a line,
// and written by one of two lines: ItemLine hands every item to the
// channel's own operations, which know the fit rule and the line breaks of
// the console and the printer; ComposedLine lays the statements out whole
// on a disk file, which has neither, and gives them to the channel in one
// commit. PrintStatements picks the line for the channel.

// Each item through the channel's own operations.
class ItemLine {
 public:
  explicit ItemLine(PrintChannel& channel) : channel_(channel) {}

  void label(std::string_view printable) { channel_.printText(printable); }
  void text(std::string_view bytes) { channel_.printText(bytes); }
  void number(std::int32_t value) { channel_.printNumber(value); }
  void tabTo(int n) { channel_.tabTo(n); }
  void endLine() { channel_.endLine(); }

 private:
  PrintChannel& channel_;
};

// The bytes of the items laid out in the room of a disk file channel
// (PrintChannel::reserve), the column counted as they go, and committed
// whole. The statements must fit the room: at most PrintChannel::
// kLaidOutSize bytes, of which a tab stop may store kTabStore past the
// spaces it pads with, and a text of more than 32 bytes is copied by a
// call. The verbs are inline and take no address of the line, so that
// where it stands and its column stay in registers.
class ComposedLine {
 public:
  // What a tab stop stores at most past its padding, as a fixed-size move.
  static constexpr std::size_t kTabStore = 64;

  explicit ComposedLine(PrintChannel& channel)
      : channel_(channel), out_(channel.reserve()), column_(channel.column()) {}
  ComposedLine(const ComposedLine&) = delete;
  ComposedLine& operator=(const ComposedLine&) = delete;

  // A label's size is known where it is stated: a few fixed moves.
  void label(std::string_view printable) {
    std::memcpy(out_, printable.data(), printable.size());
    out_ += printable.size();
    column_ += static_cast<int>(printable.size());
  }
  void text(std::string_view bytes) {
    column_ = FileColumnAfter(bytes, column_);
    CopyText(out_, bytes.data(), bytes.size());
    out_ += bytes.size();
  }
  // The number's text and one space, as printNumber spells it.
  void number(std::int32_t value) {
    char* end = SpellWholeNumber(value, out_);
    *end++ = ' ';
    column_ += static_cast<int>(end - out_);
    out_ = end;
  }
  void tabTo(int n) {
    const int target = (n < 1 ? 0 : n - 1) % PrintChannel::kUnlimitedWidth;
    if (target < column_) endLine();
    const auto size = static_cast<std::size_t>(target - column_);
    // Spaces of a fixed count, of which the padding counts: one move.
    if (size <= kTabStore) [[likely]] {
      std::memcpy(out_, PrintChannel::kSpaces.data(), kTabStore);
    } else {
      std::memcpy(out_, PrintChannel::kSpaces.data(), size);
    }
    out_ += size;
    column_ = target;
  }
  void endLine() {
    std::memcpy(out_, "\r\n", 2);
    out_ += 2;
    column_ = 0;
  }

  // Hands the statements laid out to the channel.
  void commit() { channel_.commit(out_, column_); }

 private:
  PrintChannel& channel_;
  char* out_;
  int column_;
};

// The statements that `state` (called with a line, as state(line)) states,
// on `channel`: laid out whole when `laidOut` and the channel takes laid-out
// statements, item by item otherwise.
template <typename State>
void PrintStatements(PrintChannel& channel, bool laidOut, State&& state) {
  if (laidOut && channel.takesLaidOutStatements()) [[likely]] {
    ComposedLine line(channel);
    state(line);
    line.commit();
    return;
  }
  ItemLine line(channel);
  state(line);
}

}  // namespace rollcall
