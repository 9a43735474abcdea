/*
 * Checks how numbers are spelled, with a leading space where a negative value has its minus sign.
 * Literal tables pin PrintChannel::numberText for floats and for 16- and 32-bit integers.
 * WholeNumberText and WholeNumberTextSize are compared with std::to_string over 64-bit boundary
 * values, so text and size must agree.
 */
#include "print/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "print/print_channel.h"

namespace rollcall {
namespace {

// Seven digits is the limit of the plain form: 9999999 stays whole, but 10000000 becomes 1E+07.
// Below one, .0000001 fits in seven decimals, while 0.00000015 needs eight and turns into 1.5E-07.
TEST(NumberTextTest, SinglePrecisionValues) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {1, " 1"},
      {57, " 57"},
      {1234567, " 1234567"},
      {9999999, " 9999999"},
      {10000000, " 1E+07"},
      {12345678, " 1.234568E+07"},
      {12.5f, " 12.5"},
      {0.5f, " .5"},
      {0.001f, " .001"},
      {0.0000001f, " .0000001"},
      {0.00000001f, " 1E-08"},
      {0.00000015f, " 1.5E-07"},
      {-2.5f, "-2.5"},
      {-0.0f, " 0"},
      {0, " 0"},
      {6.5f, " 6.5"},
      {-3, "-3"},
      // Rounded half up to 7 digits, carrying into the digits before.
      {1234566.5f, " 1234567"},
      {123456.75f, " 123456.8"},
      {0.000876f, " .000876"},
      {0.1f, " .1"},
      {1e20f, " 1E+20"},
      {3.4028235e38f, " 3.402823E+38"},
      {1.401298e-45f, " 1.401298E-45"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PrintChannel::numberText(c.value), c.text);
  }
}

TEST(NumberTextTest, IntegersNeverTakeTheExponentForm) {
  EXPECT_EQ(PrintChannel::numberText(std::int16_t{5}), " 5");
  EXPECT_EQ(PrintChannel::numberText(std::int16_t{-12}), "-12");
  EXPECT_EQ(PrintChannel::numberText(std::int16_t{0}), " 0");
  EXPECT_EQ(PrintChannel::numberText(std::int16_t{-32768}), "-32768");
  EXPECT_EQ(PrintChannel::numberText(std::int16_t{32767}), " 32767");
  EXPECT_EQ(PrintChannel::numberText(std::int32_t{2147483647}), " 2147483647");
  // The literal 2147483648 does not fit in a 32-bit int, so the lowest value is reached by
  // subtraction.
  EXPECT_EQ(PrintChannel::numberText(std::int32_t{-2147483647 - 1}),
            "-2147483648");
  EXPECT_EQ(PrintChannel::numberText(std::int32_t{0}), " 0");
}

// The count of digits comes from the bit length and one power of ten:
// every power of ten and of two, and the numbers beside them, must spell
// as the standard library does.
TEST(NumberTextTest, WholeNumbersAtEveryDigitAndBitBoundary) {
  std::vector<std::int64_t> values = {0, INT64_MAX, INT64_MIN, INT64_MIN + 1};
  // The bound keeps the multiplication from overflowing: the last product, 10^18, still fits and
  // ends the loop.
  for (std::int64_t power = 1; power <= INT64_MAX / 10; power *= 10) {
    values.insert(values.end(), {power - 1, power, power + 1});
  }
  values.push_back(INT64_MAX / 10 * 10);
  // 2^62 is the highest power of two that a signed 64-bit value can hold.
  for (int bit = 1; bit < 63; ++bit) {
    const std::int64_t power = std::int64_t{1} << bit;
    values.insert(values.end(), {power - 1, power, power + 1});
  }
  for (std::int64_t value : values) {
    // INT64_MIN has no positive counterpart and negating it would overflow, so it is tried twice
    // unchanged.
    for (std::int64_t signedValue :
         {value, value == INT64_MIN ? value : -value}) {
      const std::string digits = std::to_string(signedValue);
      const std::string expected = signedValue < 0 ? digits : " " + digits;
      NumberTextBuffer buffer;
      EXPECT_EQ(WholeNumberText(signedValue, buffer), expected);
      EXPECT_EQ(WholeNumberTextSize(signedValue), expected.size());
    }
  }
}

}  // namespace
}  // namespace rollcall
