#include "run/number_reading.h"

#include <gtest/gtest.h>

#include "platform/run_error.h"

namespace rollcall {
namespace {

TEST(ReadNumberTest, ReadsEveryFormOfNumber) {
  struct Case {
    std::string text;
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
      {"2147483647&", 2147483647.0f},
      {"&HFFFF%", -1},
      {"1E-60", 0},
      {"1E-400", 0},
      {"0E999999", 0},
      {"3.4028235E38", 3.4028235e38f},
      {"0.1", 0.1f},
      {"16777217", 16777216.0f},
      {"99999999999999999999", 1e20f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadNumber(c.text), c.value);
  }
}

TEST(ReadNumberTest, RefusesBadTypeMarksAndNumbersOutOfRange) {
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
      {"-32769%", "Type mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ReadNumber(c.text);
      ADD_FAILURE() << "no error";
    } catch (const RunError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace rollcall
