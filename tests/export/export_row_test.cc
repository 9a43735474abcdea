// The export's fields from stored bytes: the character rule, the name's
// parts and the calendar dates.

#include "export/export_row.h"

#include <gtest/gtest.h>

#include "board/board_builder.h"
#include "userdata/user_record.h"

namespace rollcall {
namespace {

TEST(ExportRowTest, TextsKeepEveryByteButNulAsItsCodePage437Character) {
  EXPECT_EQ(BoardText("Fran\x87ois"), "Fran\xC3\xA7ois");
  // The length is given because the text holds NULs. They are dropped and the outer spaces
  // trimmed, while the space after Ann stays.
  EXPECT_EQ(BoardText(std::string_view("  Ann \0Lee\0  ", 13)), "Ann Lee");
  EXPECT_EQ(BoardText(std::string_view("\0 a\0", 4)), "a");
  // Control codes come out as the code page's pictures: tab, line feed and carriage return are
  // neither trimmed nor kept as controls.
  EXPECT_EQ(BoardText("\x01\x09\x0A\x0D\x1F\x7F"),
            "\xE2\x98\xBA\xE2\x97\x8B\xE2\x97\x99\xE2\x99\xAA\xE2\x96\xBC"
            "\xE2\x8C\x82");
  // 0xFF is the no-break space and, unlike a plain space, survives at the edge.
  EXPECT_EQ(BoardText("\xFF\xB0"), "\xC2\xA0\xE2\x96\x91");
}

TEST(ExportRowTest, DatesInTheirCenturies) {
  // Last-on years 69 to 99 fall in the 1900s and 00 to 68 in the 2000s. A birth date takes the
  // latest century that does not put it after the last call: 10-13-26 against 2026-01-13 gives
  // 1926. With no valid last-on date it falls in the 1900s, as 02-29-04 does beside 02-29-01.
  // Separators must match, and nullopt marks a text that is no date.
  struct Case {
    const char* lastOn;
    const char* birth;
    std::optional<std::string> lastIso;
    std::optional<std::string> birthIso;
  } cases[] = {
      {"06-30-91", "02-02-52", "1991-06-30", "1952-02-02"},
      // A birth date later in the last-on year lies a century back: no one
      // is born after their last call.
      {"06/30/91", "12/31/91", "1991-06-30", "1891-12-31"},
      {"06-30-91", "07-01-91", "1991-06-30", "1891-07-01"},
      {"06-30-91", "06-30-91", "1991-06-30", "1991-06-30"},
      {"06-30-91", "06-29-91", "1991-06-30", "1991-06-29"},
      {"01-13-26", "10-13-26", "2026-01-13", "1926-10-13"},
      {"06-30-91", "01-01-92", "1991-06-30", "1892-01-01"},
      {"01-01-69", "01-01-68", "1969-01-01", "1968-01-01"},
      {"12-31-68", "05-05-99", "2068-12-31", "1999-05-05"},
      {"03-01-04", "02-29-04", "2004-03-01", "2004-02-29"},
      {"02-29-00", "02-29-00", "2000-02-29", "2000-02-29"},
      {"02-29-01", "02-29-04", std::nullopt, "1904-02-29"},
      {"02-30-91", "13-01-50", std::nullopt, std::nullopt},
      {"06-30/91", "06-30-1", std::nullopt, std::nullopt},
      {"00-10-91", "10-00-50", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastOn + std::string(" ") + c.birth);
    EXPECT_EQ(LastOnIso(c.lastOn), c.lastIso);
    EXPECT_EQ(
        BirthDateIso(std::string(c.birth).substr(0, 8), LastOnDate(c.lastOn)),
        c.birthIso);
  }
  // 02-29-00 as a birth date with no last-on date is 1900, not a leap year.
  EXPECT_EQ(BirthDateIso("02-29-00", std::nullopt), std::nullopt);
  // The explicit length keeps the eight NULs; without it the string would be empty. The last-on
  // date is valid, so the birth bytes alone cause the refusal.
  EXPECT_EQ(BirthDateIso(std::string("\0\0\0\0\0\0\0\0", 8),
                         CalendarDate{1995, 1, 1}),
            std::nullopt);
}

TEST(ExportRowTest, NamePartsAsTheIndexSplitsThem) {
  // The trimmed name is cut at its first space and further spaces there are dropped. A single word
  // is a last name.
  struct Case {
    const char* stored;
    const char* first;
    const char* last;
  } cases[] = {
      {"Ann Lee", "Ann", "Lee"},
      {"  John Paul Jones  ", "John", "Paul Jones"},
      {"Ann  Lee", "Ann", "Lee"},
      {"Sysop", "", "Sysop"},
      {"   ", "", ""},
  };
  for (const Case& c : cases) {
    const UserRecord user = DecodeUserRecord(
        board::RecordBuilder().userName(c.stored).password("secret").bytes());
    ExportRow row;
    MakeExportRow(7, user, row);
    EXPECT_EQ(row.record, 7);
    EXPECT_EQ(row.firstName, c.first) << c.stored;
    EXPECT_EQ(row.lastName, c.last) << c.stored;
  }
}

}  // namespace
}  // namespace rollcall
