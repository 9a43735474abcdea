#pragma once

#include <array>
#include <bit>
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

// The number of decimal digits of `value`, 1 for 0: the bit length tells
// the count to within one (1233 / 4096 is log10 2 closely enough for 64
// bits), and one comparison with a power of ten settles it.
inline int DecimalDigitCount(std::uint64_t value) {
  static constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
      p = power;
      power *= 10;
    }
    return powers;
  }();
  const int atMost = static_cast<int>(std::bit_width(value | 1)) * 1233 >> 12;
  return atMost + ((value | 1) >= kPowersOfTen[atMost]);
}

// The same for a 32-bit value, in fewer steps: the entry block counts the
// digits of every number it places. The count of a value whose highest
// set bit is bit `top` is in the high half of the value plus entry `top`:
// the digits of 2^top, and 1 more by a carry when the value reaches the
// next power of ten, which lies below 2^(top + 1).
inline int DecimalDigitCount(std::uint32_t value) {
  static constexpr std::array<std::uint64_t, 32> kDigitCounts = [] {
    std::array<std::uint64_t, 32> counts{};
    for (int top = 0; top < 32; ++top) {
      const std::uint64_t least = std::uint64_t{1} << top;
      std::uint64_t digits = 1;
      std::uint64_t power = 10;
      while (power <= least) {
        ++digits;
        power *= 10;
      }
      counts[top] = digits << 32;
      if (power < least * 2) counts[top] += (std::uint64_t{1} << 32) - power;
    }
    return counts;
  }();
  const int top = std::countl_zero(value | 1) ^ 31;
  return static_cast<int>((value + kDigitCounts[top]) >> 32);
}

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
