// The text form of numbers, as every number item and page number shows it.

#include <charconv>
#include <cmath>
#include <string>

#include "print/integer_text.h"
#include "print/print_channel.h"

namespace rollcall {

std::string_view IntegerTextInto(std::int64_t value,
                                 IntegerTextBuffer& buffer) {
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  buffer[0] = value < 0 ? '-' : ' ';
  auto end =
      std::to_chars(buffer.data() + 1, buffer.data() + buffer.size(), magnitude)
          .ptr;
  return std::string_view(buffer.data(), end - buffer.data());
}

namespace {

constexpr int kSignificantDigits = 7;

std::string IntegerText(std::int64_t value) {
  IntegerTextBuffer buffer;
  return std::string(IntegerTextInto(value, buffer));
}

// The exact decimal digits of `magnitude` (a positive float, exact in a
// double) and the power of ten of the first of them.
void ExactDigits(double magnitude, std::string& digits, int& firstPower) {
  // A float has at most 112 significant decimal digits; 120 is exact.
  char buffer[160];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                           std::chars_format::scientific, 120)
                 .ptr;
  std::string_view text(buffer, end - buffer);
  std::size_t ePos = text.find('e');
  digits.clear();
  for (char c : text.substr(0, ePos)) {
    if (c != '.') digits.push_back(c);
  }
  firstPower = std::stoi(std::string(text.substr(ePos + 1)));
}

}  // namespace

std::string PrintChannel::numberText(std::int16_t value) {
  return IntegerText(value);
}

std::string PrintChannel::numberText(std::int32_t value) {
  return IntegerText(value);
}

std::string PrintChannel::numberText(float value) {
  if (value == 0 || std::isnan(value)) return " 0";
  std::string text(1, std::signbit(value) ? '-' : ' ');
  if (std::isinf(value)) return text + "1.701412E+38";
  // Whole numbers below 10^7 (counters, page numbers) are their digits:
  // they never round and never take the exponent form.
  if (std::fabs(value) < 1e7f && value == std::trunc(value)) {
    return IntegerText(static_cast<std::int64_t>(value));
  }

  std::string digits;
  int firstPower;
  ExactDigits(std::fabs(static_cast<double>(value)), digits, firstPower);

  // Round half up to 7 significant digits, carrying to the left.
  if (digits.size() > kSignificantDigits) {
    bool roundUp = digits[kSignificantDigits] >= '5';
    digits.resize(kSignificantDigits);
    if (roundUp) {
      int i = kSignificantDigits - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++firstPower;
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  int n = static_cast<int>(digits.size());
  int e = firstPower - n + 1;  // power of ten of the last digit
  if (e < -7 || e > 7 || e + n > 7) {
    text += digits[0];
    if (n > 1) {
      text += '.';
      text.append(digits, 1);
    }
    int exponent = e + n - 1;
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    text += static_cast<char>('0' + magnitude / 10);
    text += static_cast<char>('0' + magnitude % 10);
  } else if (e >= 0) {
    text += digits;
    text.append(e, '0');
  } else if (e + n > 0) {
    text.append(digits, 0, e + n);
    text += '.';
    text.append(digits, e + n);
  } else {
    text += '.';
    text.append(-(e + n), '0');
    text += digits;
  }
  return text;
}

}  // namespace rollcall
