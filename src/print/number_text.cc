#include "print/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rollcall {

namespace {

constexpr int kSignificantDigits = 7;

// A positive magnitude as at most seven significant digits: D, n digits
// with no trailing zero, and e, the power of ten of the last of them, so
// that the magnitude is D times 10 to the e.
struct RoundedDigits {
  std::array<char, kSignificantDigits> digits;
  int n;
  int e;
};

// Rounds half up to seven significant digits, carrying to the left, from
// the exact decimal digits of `magnitude` (a float, exact in a double).
RoundedDigits RoundToSignificantDigits(double magnitude) {
  // A float has at most 112 significant decimal digits; 120 is exact.
  char exact[160];
  const char* end = std::to_chars(exact, exact + sizeof exact, magnitude,
                                  std::chars_format::scientific, 120)
                        .ptr;
  // d.ddd...e±x: the first digit, then the fraction from exact + 2.
  const char* ePos =
      static_cast<const char*>(std::memchr(exact, 'e', end - exact));
  int firstPower = 0;
  std::from_chars(ePos + 1 + (ePos[1] == '+'), end, firstPower);

  RoundedDigits rounded{};
  rounded.digits[0] = exact[0];
  const char* fraction = exact + 2;
  for (int i = 1; i < kSignificantDigits; ++i) {
    rounded.digits[i] = fraction[i - 1];
  }
  if (fraction[kSignificantDigits - 1] >= '5') {
    int i = kSignificantDigits - 1;
    while (i >= 0 && rounded.digits[i] == '9') rounded.digits[i--] = '0';
    if (i >= 0) {
      ++rounded.digits[i];
    } else {
      // 9999999.5 and the like: one digit more on the left.
      rounded.digits[0] = '1';
      ++firstPower;
    }
  }
  rounded.n = kSignificantDigits;
  while (rounded.n > 1 && rounded.digits[rounded.n - 1] == '0') --rounded.n;
  rounded.e = firstPower - rounded.n + 1;
  return rounded;
}

// Lays the rounded digits out after the sign character at `out`: the
// exponent form when the power lies outside the plain form's reach, the
// digits with zeros behind them, a point among them, or a point and zeros
// before them. Returns the end of the text.
char* LayOutDigits(const RoundedDigits& rounded, char* out) {
  const char* d = rounded.digits.data();
  const int n = rounded.n;
  const int e = rounded.e;
  if (e < -7 || e > 7 || e + n > 7) {
    *out++ = d[0];
    if (n > 1) {
      *out++ = '.';
      out = std::copy(d + 1, d + n, out);
    }
    const int exponent = e + n - 1;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    *out++ = static_cast<char>('0' + magnitude / 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
  } else if (e >= 0) {
    out = std::copy(d, d + n, out);
    out = std::fill_n(out, e, '0');
  } else if (e + n > 0) {
    out = std::copy(d, d + e + n, out);
    *out++ = '.';
    out = std::copy(d + e + n, d + n, out);
  } else {
    *out++ = '.';
    out = std::fill_n(out, -(e + n), '0');
    out = std::copy(d, d + n, out);
  }
  return out;
}

}  // namespace

std::string_view WholeNumberText(std::int64_t value, NumberTextBuffer& buffer) {
  const char* end = SpellWholeNumber(value, buffer.data());
  return std::string_view(buffer.data(), end - buffer.data());
}

std::string_view FloatText(float value, NumberTextBuffer& buffer) {
  // Whole numbers below 10^7 (counters, page numbers) are their digits:
  // they never round and never take the exponent form. -0 and NaN read as 0.
  if (std::isnan(value)) return WholeNumberText(0, buffer);
  if (std::fabs(value) < 1e7f && value == std::trunc(value)) {
    return WholeNumberText(static_cast<std::int64_t>(value), buffer);
  }
  buffer[0] = std::signbit(value) ? '-' : ' ';
  if (std::isinf(value)) {
    constexpr std::string_view kLargest = "1.701412E+38";
    std::copy(kLargest.begin(), kLargest.end(), buffer.data() + 1);
    return std::string_view(buffer.data(), 1 + kLargest.size());
  }
  const RoundedDigits rounded =
      RoundToSignificantDigits(std::fabs(static_cast<double>(value)));
  const char* end = LayOutDigits(rounded, buffer.data() + 1);
  return std::string_view(buffer.data(), end - buffer.data());
}

}  // namespace rollcall
