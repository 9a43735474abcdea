#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "export/export_row.h"

namespace rollcall {

// The text formats spell a row straight into a buffer sized for it
// beforehand; these are their common pieces.

// Copies `bytes` to `to`; just past them.
inline char* Put(std::string_view bytes, char* to) {
  std::memcpy(to, bytes.data(), bytes.size());
  return to + bytes.size();
}

// `value` in decimal at `to`; just past it. 20 bytes hold every 64-bit
// number with its sign.
inline char* PutNumber(std::int64_t value, char* to) {
  return std::to_chars(to, to + 20, value).ptr;
}

// The bytes of all the row's texts, its ISO dates among them.
inline std::size_t TextBytes(const ExportRow& row) {
  std::size_t bytes = row.name.size() + row.firstName.size() +
                      row.lastName.size() + row.address.size() +
                      row.phone.size() + row.lastOn.size() +
                      row.birthDate.size();
  if (row.lastOnIso) bytes += row.lastOnIso->size();
  if (row.birthDateIso) bytes += row.birthDateIso->size();
  return bytes;
}

// Characters of a UTF-8 text: every byte but the continuation bytes.
inline std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(),
      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace rollcall
