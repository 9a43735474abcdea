#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// A whole number: its decimal digits without leading zeros, never the
// exponent form. The view points into `buffer`.
std::string_view WholeNumberText(std::int64_t value, NumberTextBuffer& buffer);

inline std::uint64_t NumberMagnitude(std::int64_t value) {
  return value < 0 ? 0 - static_cast<std::uint64_t>(value)
                   : static_cast<std::uint64_t>(value);
}

// The size of WholeNumberText's text for `value`. For a caller that must
// know an item's size before it writes it.
inline std::size_t WholeNumberTextSize(std::int64_t value) {
  return 1 +
         static_cast<std::size_t>(DecimalDigitCount(NumberMagnitude(value)));
}

// Spells the digits of `magnitude` so that they end at `end`, two at a
// time from the last.
template <typename Unsigned>
void SpellDigitsBefore(Unsigned magnitude, char* end) {
  char* next = end;
  Unsigned rest = magnitude;
  while (rest >= 100) {
    next -= 2;
    std::memcpy(next, kDigitPairs.data() + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    std::memcpy(next - 2, kDigitPairs.data() + 2 * rest, 2);
  } else {
    next[-1] = static_cast<char>('0' + rest);
  }
}

// WholeNumberText's text spelled at `out`, which has room for it; returns
// the end of the text. Every whole number the program prints is spelled
// here; inline, as the entry block spells six for every user.
inline char* SpellWholeNumber(std::int64_t value, char* out) {
  const std::uint64_t magnitude = NumberMagnitude(value);
  *out = value < 0 ? '-' : ' ';
  char* const end = out + 1 + DecimalDigitCount(magnitude);
  if (magnitude <= UINT32_MAX) {
    // Narrower divisions for the common counters and page numbers.
    SpellDigitsBefore(static_cast<std::uint32_t>(magnitude), end);
  } else {
    SpellDigitsBefore(magnitude, end);
  }
  return end;
}

// A single-precision value: whole numbers below 10^7 as WholeNumberText
// spells them (-0 as 0), anything else rounded half up to 7 significant
// digits, trailing zeros dropped, in plain or exponent form. NaN reads as 0
// and an infinity as the largest value the form knows.
std::string_view FloatText(float value, NumberTextBuffer& buffer);

}  // namespace rollcall
