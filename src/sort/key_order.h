#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "userdata/name_index.h"

namespace rollcall {

// Key order of both sorts: bytes compared as unsigned values 0 to 255, no
// folding of case, a key that is a prefix of another is the smaller. Keys
// with the same bytes and length are equal, and neither is greater.
inline bool KeyGreater(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  const char* x = a.data();
  const char* y = b.data();
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Keys that sort near each other share long prefixes (a last name), so
    // eight bytes are compared at a time; the lowest differing byte of two
    // words is the first differing byte of the keys. The last word ends at
    // the common length, overlapping bytes already found equal, so no byte
    // is compared one at a time.
    if (common >= 8) {
      for (;; i += 8) {
        if (i + 8 > common) i = common - 8;
        std::uint64_t wordA;
        std::uint64_t wordB;
        std::memcpy(&wordA, x + i, 8);
        std::memcpy(&wordB, y + i, 8);
        if (wordA != wordB) {
          i += static_cast<std::size_t>(std::countr_zero(wordA ^ wordB) / 8);
          return static_cast<unsigned char>(x[i]) >
                 static_cast<unsigned char>(y[i]);
        }
        if (i + 8 == common) return a.size() > b.size();
      }
    }
  }
  for (; i < common; ++i) {
    const auto byteA = static_cast<unsigned char>(x[i]);
    const auto byteB = static_cast<unsigned char>(y[i]);
    if (byteA != byteB) return byteA > byteB;
  }
  return a.size() > b.size();
}

// The same order on the index's keys. Their first eight bytes, zeros after
// a shorter key, compare as two numbers: where they differ, the first
// differing byte lies among them and decides, or a key ended there and is
// a prefix of the other. Only keys that agree on them are compared as text,
// from the ninth byte on when both have one.
inline bool KeyGreater(const IndexKey& a, const IndexKey& b) {
  if (a.prefix() != b.prefix()) [[likely]] {
    return a.prefix() > b.prefix();
  }
  const std::string_view x = a.text();
  const std::string_view y = b.text();
  if (x.size() >= 8 && y.size() >= 8) {
    return KeyGreater(x.substr(8), y.substr(8));
  }
  return KeyGreater(x, y);
}

}  // namespace rollcall
