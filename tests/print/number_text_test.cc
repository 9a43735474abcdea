#include <gtest/gtest.h>

#include "print/print_channel.h"

namespace rollcall {
namespace {

TEST(NumberTextTest, SingleExamples) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {1, " 1"},           {1234567, " 1234567"}, {9999999, " 9999999"},
      {10000000, " 1E+07"}, {12345678, " 1.234568E+07"},
      {12.5f, " 12.5"},    {0.5f, " .5"},         {0.001f, " .001"},
      {0.0000001f, " .0000001"}, {0.00000001f, " 1E-08"},
      {-2.5f, "-2.5"},     {-0.0f, " 0"},         {0, " 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PrintChannel::numberText(c.value), c.text);
  }
}

}  // namespace
}  // namespace rollcall
