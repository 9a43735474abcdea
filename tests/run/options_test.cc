/*
 * Checks which settings ReadOptions takes from the command line's text, and that a page length it
 * cannot accept is thrown as a RunError.
 */
#include "run/options.h"

#include <gtest/gtest.h>

#include "platform/run_error.h"

namespace rollcall {
namespace {

TEST(OptionsTest, EachOptionIsReadFromTheText) {
  struct Case {
    const char* text;
    // Empty means no /P: was given; /P: with no readable number behind it gives 0.
    std::optional<float> pageLength;
    // The name ends at a space or slash, so "/F: REPORT.TXT" gives an empty one, and of two /F:
    // the first counts.
    const char* reportFile;
    bool stepBackSort;
  } cases[] = {
      {"", std::nullopt, "", false},
      {"/P:66/F:X /BUBBLES", 66.0f, "X", true},
      {"/F:REPORT.TXT /P:66", 66.0f, "REPORT.TXT", false},
      {"/F: REPORT.TXT", std::nullopt, "", false},
      {"/F:A /F:B", std::nullopt, "A", false},
      {"X/P:", 0.0f, "", false},
      {"/P:XYZ /BUBBLE", 0.0f, "", true},
      {"/P:32767% /F:X", 32767.0f, "X", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Options options = ReadOptions(c.text);
    EXPECT_EQ(options.pageLength, c.pageLength);
    EXPECT_EQ(options.reportFile, c.reportFile);
    EXPECT_EQ(options.stepBackSort, c.stepBackSort);
  }
}

TEST(OptionsTest, AnUnreadablePageLengthIsAnError) {
  // 1E39 is beyond a float, and 40000 is beyond the 32767 that % allows.
  EXPECT_THROW(ReadOptions("/F:X /P:1E39"), RunError);
  EXPECT_THROW(ReadOptions("/P:40000%"), RunError);
}

}  // namespace
}  // namespace rollcall
