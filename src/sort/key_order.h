#pragma once

#include <string_view>

#include "userdata/name_index.h"

namespace rollcall {

// Key order of both sorts: bytes compared as unsigned values, no folding of
// case, a key that is a prefix of another is the smaller.
inline bool KeyGreater(std::string_view a, std::string_view b) {
  // char_traits<char>::compare compares as unsigned char.
  return a.compare(b) > 0;
}

// Exchanges two entries: their key handles and their record numbers.
inline void ExchangeEntries(NameIndex& index, int a, int b) {
  std::swap(index.key[a], index.key[b]);
  std::swap(index.recordNumber[a], index.recordNumber[b]);
}

}  // namespace rollcall
