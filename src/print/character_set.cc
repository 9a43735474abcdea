#include "print/character_set.h"

#include <algorithm>

namespace rollcall {

namespace {

bool SameLetters(std::string_view text, std::string_view upper) {
  return std::ranges::equal(text, upper, [](char a, char b) {
    return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
  });
}

}  // namespace

std::optional<CharacterSet> ParseCharacterSet(std::string_view value) {
  if (SameLetters(value, "CP437")) return CharacterSet::kCodePage437;
  if (SameLetters(value, "UTF-8") || SameLetters(value, "UTF8")) {
    return CharacterSet::kUtf8;
  }
  return std::nullopt;
}

}  // namespace rollcall
