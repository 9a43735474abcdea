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
    put(bytes.data(), bytes.size());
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
    std::array<char, 12> item;
    item[0] = value < 0 ? '-' : ' ';
    const std::uint32_t magnitude = value < 0
                                        ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    char* end =
        std::to_chars(item.data() + 1, item.data() + item.size() - 1, magnitude)
            .ptr;
    *end++ = ' ';
    const auto size = static_cast<std::size_t>(end - item.data());
    column_ += static_cast<int>(size);
    put(item.data(), size);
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
      put(kSpaces.data(), static_cast<std::size_t>(target - column_));
      column_ = target;
    }
  }

  // Ends the statement with a line end.
  void endLine() {
    if (composed_) handOver();
    channel_.endLine();
  }

 private:
  // Room for a line of the longest items the program prints, tab stops
  // included; a longer one is handed over in parts.
  static constexpr std::size_t kCapacity = 400;
  static const std::array<char, PrintChannel::kUnlimitedWidth> kSpaces;

  void put(const char* bytes, std::size_t size) {
    if (size > kCapacity - used_) [[unlikely]] {
      spill(bytes, size);
      return;
    }
    std::memcpy(line_.data() + used_, bytes, size);
    used_ += size;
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
