#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "bytes/control_byte.h"

namespace rollcall {

// The column of a file line after `bytes`: each printable byte (0x20 and up)
// adds one, a carriage return starts again at 0, every other control byte
// takes no column. Most texts hold no control byte, so they are passed over
// eight bytes at a time.
inline int FileColumnAfter(std::string_view bytes, int column) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (ControlBytesIn(word) != 0) break;
  }
  column += static_cast<int>(i);
  if (i < bytes.size() && i + 8 > bytes.size() && bytes.size() >= 8) {
    // The bytes left over lie in the text's last eight, of which the others
    // are already known printable: all printable when the eight are.
    std::uint64_t last;
    std::memcpy(&last, bytes.data() + bytes.size() - 8, 8);
    if (ControlBytesIn(last) == 0) {
      return column + static_cast<int>(bytes.size() - i);
    }
  }
  for (; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    column = byte == '\r' ? 0 : column + (byte >= 0x20);
  }
  return column;
}

}  // namespace rollcall
