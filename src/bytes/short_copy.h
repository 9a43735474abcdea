#pragma once

#include <cstddef>
#include <cstring>

namespace rollcall {

// Copies `size` bytes, at most 32, in two loads and two stores of a fixed
// size that overlap as far as needed: the texts of a record's fields and a
// name's parts are short, and a call to copy them would cost more than the
// copy. Both ends are loaded before either is stored.
inline void CopyShort(char* to, const char* from, std::size_t size) {
  const auto copyEnds = [&]<std::size_t kPart>() {
    char head[kPart];
    char tail[kPart];
    std::memcpy(head, from, kPart);
    std::memcpy(tail, from + size - kPart, kPart);
    std::memcpy(to, head, kPart);
    std::memcpy(to + size - kPart, tail, kPart);
  };
  if (size >= 16) {
    copyEnds.operator()<16>();
  } else if (size >= 8) {
    copyEnds.operator()<8>();
  } else if (size >= 4) {
    copyEnds.operator()<4>();
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

// Copies `size` bytes of a text that is most often short: without a call
// up to 32 bytes, by memcpy beyond.
inline void CopyText(char* to, const char* from, std::size_t size) {
  if (size <= 32) [[likely]] {
    CopyShort(to, from, size);
  } else {
    std::memcpy(to, from, size);
  }
}

}  // namespace rollcall
