#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "print/print_channel.h"

namespace rollcall {

// One print statement of many items, the same bytes as the channel's own
// operations would write. On a file channel, which has no width, the line
// is laid out in memory (fixed labels and padding copied whole, numbers
// spelled in place, the column counted only over the variable texts) and
// handed to the channel in one piece when it ends; the printer and the
// console, whose width can move an item, get each item through the
// channel's own operations.
class ComposedLine {
 public:
  explicit ComposedLine(PrintChannel& channel)
      : channel_(channel),
        composed_(channel.takesComposedText()),
        column_(channel.column) {}
  ComposedLine(const ComposedLine&) = delete;
  ComposedLine& operator=(const ComposedLine&) = delete;

  // A text item of any bytes.
  void text(std::string_view bytes);
  // A text item of printable bytes only (0x20 and up): a fixed label.
  void label(std::string_view printable);
  // A number item: the number's text and one space.
  void number(std::int32_t value);
  void tabTo(int n);
  // Ends the statement with a line end.
  void endLine();

 private:
  // Room for a line of the longest items the program prints, tab stops
  // included; a longer one is handed over in parts.
  static constexpr std::size_t kCapacity = 400;

  void put(std::string_view bytes);
  void handOver();

  PrintChannel& channel_;
  bool composed_;
  int column_;
  std::size_t used_ = 0;
  std::array<char, kCapacity> line_;
};

}  // namespace rollcall
