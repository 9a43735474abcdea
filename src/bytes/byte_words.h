#pragma once

#include <cstdint>
#include <cstring>

namespace rollcall {

// Eight bytes of text at once, for the scans that look for the few bytes
// a text must not hold as they stand. Each test answers for the word as a
// whole: whether any of its bytes is such a byte.
using ByteWord = std::uint64_t;

inline constexpr ByteWord kEveryByte = 0x0101010101010101;
inline constexpr ByteWord kHighBits = 0x8080808080808080;

inline ByteWord LoadByteWord(const char* bytes) {
  ByteWord word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Nonzero when a byte of `word` is below `bound` (at most 0x80).
constexpr ByteWord AnyBelow(ByteWord word, unsigned bound) {
  return (word - kEveryByte * bound) & ~word & kHighBits;
}

// Nonzero when a byte of `word` is above `bound` (at most 0x7F).
constexpr ByteWord AnyAbove(ByteWord word, unsigned bound) {
  return ((word + kEveryByte * (0x7F - bound)) | word) & kHighBits;
}

// Nonzero when a byte of `word` is `byte`.
constexpr ByteWord AnyEqual(ByteWord word, unsigned char byte) {
  return AnyBelow(word ^ (kEveryByte * byte), 1);
}

}  // namespace rollcall
