/*
 * Replays output bytes on a grid of rows that grows downward. The constructor moves the cursor for
 * control bytes and passes printable ones to put(), which wraps, pads and stores them.
 */
#include "terminal/terminal_screen.h"

namespace rollcall::testing {

TerminalScreen::TerminalScreen(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) {
      // ESC [ parameters and a final byte, or ESC and one byte.
      if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
        i += 2;
        // Stops on the final byte, which the outer loop then steps over; a sequence cut short ends
        // with the input.
        while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) {
          ++i;
        }
      } else {
        ++i;
      }
    } else if (byte == '\r') {
      column_ = 0;
    } else if (byte == '\n') {
      ++row_;
      if (row_ == rows_.size()) rows_.emplace_back();
    } else if (byte == '\b') {
      if (column_ > 0) --column_;
    } else if (byte >= 0x20 && byte != 0x7F) {
      put(static_cast<char>(byte));
    }
  }
}

void TerminalScreen::put(char character) {
  // Wrapping waits for the next character: after exactly 80, a "\r\n" moves down one row, not two.
  if (column_ == kColumns) {
    column_ = 0;
    ++row_;
    if (row_ == rows_.size()) rows_.emplace_back();
  }
  std::string& row = rows_[row_];
  if (row.size() <= column_) row.resize(column_ + 1, ' ');
  row[column_] = character;
  ++column_;
}

int TerminalScreen::findRow(std::string_view text, int from) const {
  for (std::size_t i = from < 0 ? 0 : static_cast<std::size_t>(from);
       i < rows_.size(); ++i) {
    if (rows_[i].find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace rollcall::testing
