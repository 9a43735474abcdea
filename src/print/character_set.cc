/*
 * Compares the value with each accepted spelling in turn and reports no match as nullopt, leaving
 * any default to the caller.
 */
#include "print/character_set.h"

#include "bytes/ascii_case.h"

namespace rollcall {

std::optional<CharacterSet> ParseCharacterSet(std::string_view value) {
  if (EqualsIgnoringAsciiCase(value, "CP437")) {
    return CharacterSet::kCodePage437;
  }
  if (EqualsIgnoringAsciiCase(value, "UTF-8") ||
      EqualsIgnoringAsciiCase(value, "UTF8")) {
    return CharacterSet::kUtf8;
  }
  return std::nullopt;
}

}  // namespace rollcall
