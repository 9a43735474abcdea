/*
 * Checks how a number is read from the front of a text and when that fails. Reading skips white
 * space, even between digits, and stops at the first byte that cannot continue the number; what
 * stands before it counts, and nothing there counts as 0. A type mark right behind the number
 * narrows what it may be, and a refused number ends in an error message in place of a value.
 */
#include "run/number_reading.h"

#include <gtest/gtest.h>

#include "support/error_of.h"

namespace rollcall {
namespace {

TEST(ReadNumberTest, ReadsEveryFormOfNumber) {
  // Numbers after &H, &O or a bare & are taken as signed 16-bit values: &HFFFF is 65535 - 65536 =
  // -1 and &H8000 is -32768, while &H7FFF stays 32767.
  struct Case {
    std::string text;
    // Results are floats, so 16777217, one above 2 to the 24th, comes back as 16777216.
    float value;
  } cases[] = {
      {"66", 66},
      {"", 0},
      {"0", 0},
      {"6.5", 6.5f},
      {"60X", 60},
      {"-3", -3},
      {"+7", 7},
      {"&H3C", 60},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&O17", 15},
      {"&17", 15},
      {"&h3c", 60},
      {"&HG", 0},
      {"&X", 0},
      {"&", 0},
      {"XYZ", 0},
      {"-", 0},
      {".", 0},
      {".5", 0.5f},
      {"1E3", 1000},
      {"1D3", 1000},
      {"2.5E-1", 0.25f},
      {"1E", 1},
      {"1E+2", 100},
      {" \t\n12", 12},
      {"1\t2\n3\r4", 1234},
      {"1 2", 12},
      {"66!", 66},
      {"66#", 66},
      {"66%", 66},
      {"66&", 66},
      {"-32768%", -32768},
      {"32767%", 32767},
      {"2147483647&", 2147483647.0f},
      {"&HFFFF%", -1},
      {"1E-60", 0},
      {"1E-400", 0},
      {"0E999999", 0},
      {"3.4028235E38", 3.4028235e38f},
      {"0.1", 0.1f},
      {"16777217", 16777216.0f},
      {"99999999999999999999", 1e20f},
      // A mark counts only right behind the number; after white space it
      // ends the reading like any other byte.
      {"40000\t%", 40000},
      {"6.\n&", 6},
      {"7 %", 7},
      {"&H10 %", 16},
      {"1 2%", 12},
      {"1E2!", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadNumber(c.text), c.value);
  }
}

// The mark is judged before the range: one that does not fit is a mismatch
// whatever the number's size. Behind white space a mark is no mark.
TEST(ReadNumberTest, RefusesBadTypeMarksAndNumbersOutOfRange) {
  // The % mark wants a whole number from -32768 to 32767 written without point or exponent, so
  // 1E2% fails although 100 would fit. Hexadecimal keeps its 16-bit limit even with the wider &
  // mark: &H10000& overflows.
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"1E39", "Overflow"},         {"-1E39", "Overflow"},
      {"1D400", "Overflow"},        {"1E99999999999", "Overflow"},
      {"3.5E38", "Overflow"},       {"&H10000", "Overflow"},
      {"&O200000", "Overflow"},     {"6.5%", "Type mismatch"},
      {"32768%", "Type mismatch"},  {"1E2%", "Type mismatch"},
      {"6.5&", "Type mismatch"},    {"2147483648&", "Type mismatch"},
      {"-32769%", "Type mismatch"}, {"1D309%", "Type mismatch"},
      {"1E401%", "Type mismatch"},  {"1E39%", "Type mismatch"},
      {"1E39&", "Type mismatch"},   {"1E39!", "Overflow"},
      {"1E39#", "Overflow"},        {"&H10000%", "Type mismatch"},
      {"&H10000&", "Overflow"},     {"99999999999999999999%", "Type mismatch"},
      {"6.%", "Type mismatch"},     {"1E%", "Type mismatch"},
      {"1E39\t%", "Overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(testing::ErrorOf([&] { ReadNumber(c.text); }), c.message);
  }
}

}  // namespace
}  // namespace rollcall
