#include "platform/key_stroke.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rollcall {
namespace {

using std::string_view_literals::operator""sv;

// Each stroke in full, then every start of it: the wait must read on after
// each start and stop after the whole.
TEST(StrokeLengthTest, TakesEachStrokeWholeAndNoMore) {
  struct Case {
    const char* name;
    std::string_view stroke;
  } cases[] = {
      {"a letter", "a"sv},
      {"a control byte", "\r"sv},
      {"Alt with a letter",
       "\x1b"
       "x"sv},
      {"Ctrl-Alt-C", "\x1b\x03"sv},
      {"a cursor key (CSI)", "\x1b[A"sv},
      {"a CSI key with parameters", "\x1b[1;5A"sv},
      {"Delete", "\x1b[3~"sv},
      {"F1 from SS3", "\x1bOP"sv},
      {"the Linux console's F1", "\x1b[[A"sv},
      {"Alt with a cursor key", "\x1b\x1b[A"sv},
      {"Alt with F1 from SS3", "\x1b\x1bOP"sv},
      {"Alt with the Linux console's F1", "\x1b\x1b[[A"sv},
      {"Alt with Escape", "\x1b\x1b\x1b"sv},
      {"a CSI ended by a byte past the parameters", "\x1b[1["sv},
      {"a two-byte character", "\xc3\xa9"sv},
      {"a three-byte character", "\xe2\x82\xac"sv},
      {"a four-byte character", "\xf0\x9f\x98\x80"sv},
      {"a lead byte cut short by an ASCII byte",
       "\xc3"
       "a"sv},
      {"a lead byte cut short by another lead", "\xe2\x82\xc3"sv},
      {"a continuation byte alone", "\x80"sv},
      {"a byte no character starts with", "\xc0"sv},
      {"a byte past every lead", "\xf8"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t size = 1; size < c.stroke.size(); ++size) {
      EXPECT_EQ(StrokeLength(c.stroke.substr(0, size)), std::nullopt)
          << "after " << size << " bytes";
    }
    EXPECT_EQ(StrokeLength(c.stroke), c.stroke.size());
  }
}

TEST(StrokeLengthTest, BytesAfterTheStrokeAreNotPartOfIt) {
  struct Case {
    std::string_view bytes;
    std::size_t length;
  } cases[] = {
      {"ab"sv, 1},
      {"\x1b[Ab"sv, 3},
      {"\x1bOPQ"sv, 3},
      {"\x1b[[AB"sv, 4},
      {"\xc3\xa9\xa9"sv, 2},
      {"\x1b"
       "xy"sv,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(StrokeLength(c.bytes), c.length);
  }
}

// Escape alone ends the wait only when nothing more comes in time.
TEST(StrokeLengthTest, NothingYetOrEscapeAloneIsNoWholeStroke) {
  EXPECT_EQ(StrokeLength(""), std::nullopt);
  EXPECT_EQ(StrokeLength("\x1b"), std::nullopt);
}

// The wait keeps the first bytes of a long control sequence and each later
// one in the last place: where it ends is told as for the whole.
TEST(StrokeLengthTest, LongParametersDoNotChangeWhereASequenceEnds) {
  const std::string whole = "\x1b[" + std::string(40, '1') + ";5A";
  EXPECT_EQ(StrokeLength(whole), whole.size());
  EXPECT_EQ(StrokeLength(std::string_view(whole).substr(0, 30)), std::nullopt);
  const std::string kept = whole.substr(0, 15) + "A";
  EXPECT_EQ(StrokeLength(kept), kept.size());
}

}  // namespace
}  // namespace rollcall
