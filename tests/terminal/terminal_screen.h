#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rollcall::testing {

// What a terminal 80 columns wide shows after the given bytes: printable
// characters overwrite the cell under the cursor, a carriage return goes
// back to column 1, a line feed down one row, a backspace one column left.
// A character written when the row is full goes to the start of the next
// row first, as on a terminal that wraps. Other control bytes (the echo of a
// key such as 0x03) and escape sequences show nothing.
//
// Rows that scroll off the top are kept, so the screen holds a whole run;
// the last row is the one the cursor is on.
class TerminalScreen {
 public:
  static constexpr int kColumns = 80;

  explicit TerminalScreen(std::string_view bytes);

  // Each row as far as anything was written on it, trailing spaces
  // included.
  const std::vector<std::string>& rows() const { return rows_; }

  // The index of the first row from `from` on that holds `text`, or -1.
  int findRow(std::string_view text, int from = 0) const;

 private:
  void put(char character);

  std::vector<std::string> rows_{std::string()};
  std::size_t row_ = 0;
  std::size_t column_ = 0;
};

}  // namespace rollcall::testing
