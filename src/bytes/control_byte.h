#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bytes/byte_words.h"

namespace rollcall {

// Nonzero exactly when some byte of `word` is below 0x20: taking 0x20 from
// such a byte sets its high bit; bytes of 0x80 and up, which are printable,
// are masked out; and a borrow passes into the next byte only from a byte
// below 0x20, so it cannot make one up.
inline std::uint64_t ControlBytesIn(std::uint64_t word) {
  return AnyBelow(word, 0x20);
}

// True when `bytes` holds a control byte (below 0x20), which the column
// count must look at one by one. Tested eight bytes at a time, the last
// eight (or four) read again where they overlap the ones before, so no byte
// goes untested and none outside the text is read. Inline, so that a
// constant text is known printable where it is printed.
inline bool HasControlByte(std::string_view bytes) {
  const char* data = bytes.data();
  const std::size_t size = bytes.size();
  if (size >= 8) {
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      std::memcpy(&word, data + i, 8);
      if (ControlBytesIn(word) != 0) return true;
    }
    std::memcpy(&word, data + size - 8, 8);
    return ControlBytesIn(word) != 0;
  }
  if (size >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, data, 4);
    std::memcpy(&last, data + size - 4, 4);
    return ControlBytesIn(first | std::uint64_t{last} << 32) != 0;
  }
  return std::any_of(bytes.begin(), bytes.end(), [](char byte) {
    return static_cast<unsigned char>(byte) < 0x20;
  });
}

// Whether a line of standard error shows `byte` as \xNN rather than as it
// stands: a control byte (below 0x20, or DEL) read from the board could
// move a terminal's cursor.
inline bool ShownEscaped(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// Appends `byte` as \xNN, in upper-case hex.
inline void AppendEscapedByte(unsigned char byte, std::string& out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace rollcall
