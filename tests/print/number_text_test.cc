#include <gtest/gtest.h>

#include <cstdint>

#include "print/print_channel.h"

namespace rollcall {
namespace {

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
  EXPECT_EQ(PrintChannel::numberText(std::int32_t{-2147483647 - 1}),
            "-2147483648");
  EXPECT_EQ(PrintChannel::numberText(std::int32_t{0}), " 0");
}

}  // namespace
}  // namespace rollcall
