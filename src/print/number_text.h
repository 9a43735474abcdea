#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rollcall {

// The text form of numbers that every number item and page number shows: a
// sign character ("-", or a space for zero and positive values) and the
// digits, with no trailing space. Pure functions; PrintChannel prints them.

// Room for the sign, the digits of any 64-bit value and a trailing space,
// and for any single-precision text (at most 13 characters).
using NumberTextBuffer = std::array<char, 24>;

// "00" to "99", one pair of digits after the other: whole numbers are
// spelled two digits at a time.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// A whole number: its decimal digits without leading zeros, never the
// exponent form. The view points into `buffer`.
std::string_view WholeNumberText(std::int64_t value, NumberTextBuffer& buffer);

// The size of WholeNumberText's text for `value`, and that text spelled at
// `out`, which has room for it; returns the end of the text. For a caller
// that must know an item's size before it writes it.
std::size_t WholeNumberTextSize(std::int64_t value);
char* SpellWholeNumber(std::int64_t value, char* out);

// A single-precision value: whole numbers below 10^7 as WholeNumberText
// spells them (-0 as 0), anything else rounded half up to 7 significant
// digits, trailing zeros dropped, in plain or exponent form. NaN reads as 0
// and an infinity as the largest value the form knows.
std::string_view FloatText(float value, NumberTextBuffer& buffer);

}  // namespace rollcall
