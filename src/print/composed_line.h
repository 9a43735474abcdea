#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "print/file_column.h"
#include "print/print_channel.h"

namespace rollcall {

// One print statement of many items, the same bytes as the channel's own
// operations would write. On a file channel, which has no width, the line
// is laid out in memory (fixed labels and padding copied whole, numbers
// spelled in place, the column counted only over the variable texts) and
// handed to the channel in one piece when it ends; the printer and the
// console, whose width can move an item, get each item through the
// channel's own operations.
//
// The operations are small and inline: the entry block calls them with
// fixed labels and columns, which then cost a few moves each.
class ComposedLine {
 public:
  explicit ComposedLine(PrintChannel& channel)
      : channel_(channel),
        composed_(channel.takesComposedText()),
        column_(channel.column) {}
  ComposedLine(const ComposedLine&) = delete;
  ComposedLine& operator=(const ComposedLine&) = delete;

  // A text item of any bytes.
  void text(std::string_view bytes) {
    if (!composed_) {
      channel_.printText(bytes);
      return;
    }
    column_ = FileColumnAfter(bytes, column_);
    putShort(bytes.data(), bytes.size());
  }

  // A text item of printable bytes only (0x20 and up): a fixed label.
  void label(std::string_view printable) {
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
    if (kNumberRoom > kCapacity - used_) [[unlikely]]
      handOver();
    char* out = line_.data() + used_;
    out[0] = value < 0 ? '-' : ' ';
    const std::uint32_t magnitude = value < 0
                                        ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    char* end = std::to_chars(out + 1, out + kNumberRoom - 1, magnitude).ptr;
    *end++ = ' ';
    const auto size = static_cast<std::size_t>(end - out);
    column_ += static_cast<int>(size);
    used_ += size;
  }

  void tabTo(int n) {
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
      if (size + kChunk > kCapacity - used_) [[unlikely]] {
        spill(kSpaces.data(), size);
        return;
      }
      // Whole chunks of spaces, of which the padding counts.
      for (std::size_t i = 0; i < size; i += kChunk) {
        std::memcpy(line_.data() + used_ + i, kSpaces.data(), kChunk);
      }
      used_ += size;
    }
  }

  // Ends the statement with a line end.
  void endLine() {
    if (!composed_) {
      channel_.endLine();
      return;
    }
    put("\r\n", 2);
    channel_.printComposedLine(std::string_view(line_.data(), used_));
    used_ = 0;
  }

 private:
  // Room for a line of the longest items the program prints, tab stops
  // included; a longer one is handed over in parts.
  static constexpr std::size_t kCapacity = 400;
  static const std::array<char, PrintChannel::kUnlimitedWidth> kSpaces;

  static constexpr std::size_t kChunk = 16;
  // A number item: the sign, at most 10 digits and the space.
  static constexpr std::size_t kNumberRoom = 12;

  // `size` is known where it is called: the copy is a few moves.
  void put(const char* bytes, std::size_t size) {
    if (size > kCapacity - used_) [[unlikely]] {
      spill(bytes, size);
      return;
    }
    std::memcpy(line_.data() + used_, bytes, size);
    used_ += size;
  }
  // A field's text, at most a few tens of bytes: copied in two pieces that
  // may overlap, each of a fixed size, rather than by a call.
  void putShort(const char* bytes, std::size_t size) {
    if (size > 2 * kChunk || size > kCapacity - used_) {
      put(bytes, size);
      return;
    }
    char* out = line_.data() + used_;
    used_ += size;
    if (size >= kChunk) {
      std::memcpy(out, bytes, kChunk);
      std::memcpy(out + size - kChunk, bytes + size - kChunk, kChunk);
    } else if (size >= 8) {
      std::memcpy(out, bytes, 8);
      std::memcpy(out + size - 8, bytes + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(out, bytes, 4);
      std::memcpy(out + size - 4, bytes + size - 4, 4);
    } else if (size > 0) {
      out[0] = bytes[0];
      out[size / 2] = bytes[size / 2];
      out[size - 1] = bytes[size - 1];
    }
  }
  // What does not fit: the line so far goes to the channel first.
  void spill(const char* bytes, std::size_t size);
  void handOver() {
    channel_.printComposed(std::string_view(line_.data(), used_), column_);
    used_ = 0;
  }

  PrintChannel& channel_;
  bool composed_;
  int column_;
  std::size_t used_ = 0;
  std::array<char, kCapacity> line_;
};

}  // namespace rollcall
