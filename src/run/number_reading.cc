#include "run/number_reading.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "bytes/ascii_case.h"
#include "platform/run_error.h"

namespace rollcall {

namespace {

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool IsInnerSpace(char c) { return IsLeadingSpace(c) || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  c = AsciiUpper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A scan over the text that skips white space inside the number.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {
    while (pos_ < text_.size() && IsLeadingSpace(text_[pos_])) ++pos_;
  }
  char peek() {
    while (pos_ < text_.size() && IsInnerSpace(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  // The next byte without skipping white space.
  char peekRaw() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void advance() { end_ = ++pos_; }
  // The byte right behind the last one taken, white space not skipped: the
  // only place where a type mark counts.
  char behindNumber() const { return end_ < text_.size() ? text_[end_] : '\0'; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

// A number as read, before its type mark and range are judged. An overflow
// is only reported once the mark has been found to fit.
struct ReadValue {
  double value = 0;
  bool outOfRange = false;
};

// &H, &O or & and an octal digit; the scanner stands on the '&'.
ReadValue ReadRadixNumber(Scanner& scan, bool& begun) {
  scan.advance();
  int radix = 8;
  char marker = AsciiUpper(scan.peekRaw());
  if (marker == 'H') {
    radix = 16;
    scan.advance();
  } else if (marker == 'O') {
    scan.advance();
  } else if (!IsDigit(marker)) {
    return {};
  }
  begun = true;
  // In double, so that a number far beyond 16 bits keeps its size for the
  // type mark.
  double value = 0;
  for (;;) {
    int digit = HexDigitValue(scan.peekRaw());
    if (digit < 0 || digit >= radix) break;
    value = value * radix + digit;
    scan.advance();
  }
  if (value > 0xFFFF) return {value, true};
  return {value >= 0x8000 ? value - 0x10000 : value, false};
}

// A decimal number; `whole` is cleared by a point or an exponent.
ReadValue ReadDecimalNumber(Scanner& scan, bool& begun, bool& whole) {
  bool negative = false;
  if (scan.peek() == '+' || scan.peek() == '-') {
    negative = scan.peek() == '-';
    scan.advance();
  }
  std::string intDigits, fracDigits;
  while (IsDigit(scan.peek())) {
    intDigits += scan.peek();
    scan.advance();
  }
  if (scan.peek() == '.') {
    whole = false;
    scan.advance();
    while (IsDigit(scan.peek())) {
      fracDigits += scan.peek();
      scan.advance();
    }
  }
  if (intDigits.empty() && fracDigits.empty()) return {};
  begun = true;

  long exponent = 0;
  char e = AsciiUpper(scan.peek());
  if (e == 'E' || e == 'D') {
    whole = false;
    scan.advance();
    bool negativeExponent = false;
    if (scan.peek() == '+' || scan.peek() == '-') {
      negativeExponent = scan.peek() == '-';
      scan.advance();
    }
    while (IsDigit(scan.peek())) {
      if (exponent < 100000) exponent = exponent * 10 + (scan.peek() - '0');
      scan.advance();
    }
    if (negativeExponent) exponent = -exponent;
  }

  const double zero = negative ? -0.0 : 0.0;
  const double infinite = negative ? -HUGE_VAL : HUGE_VAL;
  std::string digits = intDigits + fracDigits;
  std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return {zero, false};
  // The value lies in [10^(order-1), 10^order).
  long order = static_cast<long>(intDigits.size()) -
               static_cast<long>(firstNonZero) + exponent;
  if (order > 400) return {infinite, true};
  if (order < -400) return {zero, false};

  std::string normal =
      digits.substr(firstNonZero) + "e" +
      std::to_string(exponent - static_cast<long>(fracDigits.size()));
  double value = 0;
  auto result =
      std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (order > 0) return {infinite, true};
    return {zero, false};
  }
  return {negative ? -value : value, false};
}

}  // namespace

float ReadNumber(std::string_view text) {
  Scanner scan(text);
  bool begun = false;
  bool whole = true;
  const ReadValue number = scan.peekRaw() == '&'
                               ? ReadRadixNumber(scan, begun)
                               : ReadDecimalNumber(scan, begun, whole);
  if (!begun) return 0;
  const double value = number.value;

  // The type mark is judged before the range: a mark that does not fit is
  // a mismatch however large the number.
  const char mark = scan.behindNumber();
  if (mark == '%' && !(whole && value >= -32768 && value <= 32767)) {
    throw RunError("Type mismatch");
  }
  if (mark == '&' &&
      !(whole && value >= -2147483648.0 && value <= 2147483647.0)) {
    throw RunError("Type mismatch");
  }

  // Rounding to single precision overflows from the largest float plus half
  // its last unit on.
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr double kOverflow = kMax + 0x1p103;
  if (number.outOfRange || value >= kOverflow || value <= -kOverflow) {
    throw RunError("Overflow");
  }
  return static_cast<float>(value);
}

}  // namespace rollcall
