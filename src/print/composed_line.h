#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "print/file_column.h"
#include "print/print_channel.h"
#include "print/short_copy.h"

namespace rollcall {

// One print statement of many items, the same bytes as the channel's own
// operations would write. On a file channel, which has no width, the line
// is laid out in the room the channel keeps for it (fixed labels and
// padding copied whole, numbers spelled in place, the column counted only
// over the variable texts) and handed to the channel in one piece when it
// ends; the printer and the console, whose width can move an item, get
// each item through the channel's own operations.
//
// The operations are small and always inline: the entry block calls them
// with fixed labels and columns, which then cost a few moves each. No call
// takes the line's own address, so that its place in the room and its
// column stay in registers while the bytes are stored.
class ComposedLine {
 public:
  explicit ComposedLine(PrintChannel& channel)
      : channel_(channel),
        composed_(channel.takesComposedText()),
        column_(channel.column) {
    const std::span<char> room = channel.composeRoom();
    begin_ = room.data();
    out_ = begin_;
    end_ = begin_ + room.size();
  }
  ComposedLine(const ComposedLine&) = delete;
  ComposedLine& operator=(const ComposedLine&) = delete;

  // A text item of any bytes.
  [[gnu::always_inline]] void text(std::string_view bytes) {
    if (!composed_) {
      channel_.printText(bytes);
      return;
    }
    column_ = FileColumnAfter(bytes, column_);
    putShort(bytes.data(), bytes.size());
  }

  // A text item of printable bytes only (0x20 and up): a fixed label.
  [[gnu::always_inline]] void label(std::string_view printable) {
    if (!composed_) {
      channel_.printText(printable);
      return;
    }
    column_ += static_cast<int>(printable.size());
    put(printable.data(), printable.size());
  }

  // A number item: the number's text and one space, as printNumber spells
  // it.
  void number(std::int32_t value) {
    if (!composed_) {
      channel_.printNumber(value);
      return;
    }
    // The digits are spelled straight into the line: a number copied in
    // from a buffer just written byte by byte would wait for those stores.
    if (kNumberRoom > room()) [[unlikely]] {
      startAt(HandOver(channel_, begin_, out_, column_));
    }
    char* out = out_;
    out[0] = value < 0 ? '-' : ' ';
    const std::uint32_t magnitude = value < 0
                                        ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    char* end = std::to_chars(out + 1, out + kNumberRoom - 1, magnitude).ptr;
    *end++ = ' ';
    column_ += static_cast<int>(end - out);
    out_ = end;
  }

  [[gnu::always_inline]] void tabTo(int n) {
    if (!composed_) {
      channel_.tabTo(n);
      return;
    }
    const int target = (n < 1 ? 0 : n - 1) % PrintChannel::kUnlimitedWidth;
    if (target < column_) {
      put("\r\n", 2);
      column_ = 0;
    }
    if (target > column_) {
      const auto size = static_cast<std::size_t>(target - column_);
      column_ = target;
      if (size + kChunk > room()) [[unlikely]] {
        spill(kSpaces.data(), size);
        return;
      }
      // Whole chunks of spaces, of which the padding counts.
      for (std::size_t i = 0; i < size; i += kChunk) {
        std::memcpy(out_ + i, kSpaces.data(), kChunk);
      }
      out_ += size;
    }
  }

  // Ends the statement with a line end.
  [[gnu::always_inline]] void endLine() {
    if (!composed_) {
      channel_.endLine();
      return;
    }
    put("\r\n", 2);
    channel_.printComposedLine(laidOut());
  }

 private:
  static const std::array<char, PrintChannel::kUnlimitedWidth> kSpaces;

  static constexpr std::size_t kChunk = 16;
  // A number item: the sign, at most 10 digits and the space.
  static constexpr std::size_t kNumberRoom = 12;

  std::size_t room() const { return static_cast<std::size_t>(end_ - out_); }
  std::string_view laidOut() const {
    return std::string_view(begin_, static_cast<std::size_t>(out_ - begin_));
  }

  // `size` is known where it is called: the copy is a few moves.
  [[gnu::always_inline]] void put(const char* bytes, std::size_t size) {
    if (size > room()) [[unlikely]] {
      spill(bytes, size);
      return;
    }
    std::memcpy(out_, bytes, size);
    out_ += size;
  }
  // A field's text, at most a few tens of bytes: copied in two pieces that
  // may overlap, each of a fixed size, rather than by a call.
  [[gnu::always_inline]] void putShort(const char* bytes, std::size_t size) {
    if (size > 2 * kChunk || size > room()) {
      put(bytes, size);
      return;
    }
    CopyShort(out_, bytes, size);
    out_ += size;
  }
  // What does not fit: the line so far goes to the channel first.
  void spill(const char* bytes, std::size_t size) {
    char* out = Spill(channel_, begin_, out_, column_, bytes, size);
    startAt(channel_.composeRoom().data());
    out_ = out;
  }
  // The room moves once the channel has taken what lies in it.
  void startAt(char* room) {
    begin_ = room;
    out_ = room;
    end_ = room + PrintChannel::kComposedLineSize;
  }
  // The line's bytes [begin, end) go to the channel, leaving `column`;
  // returns the room, where the line goes on.
  static char* HandOver(PrintChannel& channel, const char* begin,
                        const char* end, int column);
  // The line's bytes [begin, end) go to the channel; `bytes` start the
  // line again when they fit the room, or go to the channel too. Returns
  // where the line goes on in the room.
  static char* Spill(PrintChannel& channel, const char* begin, const char* end,
                     int column, const char* bytes, std::size_t size);

  PrintChannel& channel_;
  bool composed_;
  int column_;
  // The room: [begin_, end_), laid out up to out_.
  char* begin_;
  char* out_;
  char* end_;
};

}  // namespace rollcall
