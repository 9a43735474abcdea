// Whole runs on a terminal: what the operator's screen shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/sample_users.h"
#include "terminal/pty_session.h"
#include "terminal/terminal_run.h"
#include "terminal/terminal_screen.h"

namespace rollcall {
namespace {

using testing::kBannerRows;
using testing::PtySession;
using testing::SameModes;
using testing::TerminalScreen;

// Puts the banner in front of a case's own rows, because the screen is compared whole.
std::vector<std::string> BannerThen(const std::vector<std::string>& rows) {
  std::vector<std::string> all = kBannerRows;
  all.insert(all.end(), rows.begin(), rows.end());
  return all;
}

class ConsoleLinesTest : public testing::TerminalRunTest {};

// Compares the final screen, which TerminalScreen works out from the raw output. The counter is
// drawn over itself, so 40 records leave one row with the last number, and an empty user file
// leaves a row with no number at all.
TEST_F(ConsoleLinesTest, RunShowsEveryStatusLineWithTheCounterRedrawnInPlace) {
  struct Case {
    const char* name;
    bool sampleBoard;
    std::vector<std::string> arguments;
    // The screen below the banner; the last row is the cursor's.
    std::vector<std::string> rows;
  } cases[] = {
      {"sample board",
       true,
       {"/F:OUT.TXT"},
       {"", "Reading Record 40 Reading Completed", "Sort of file begining", " ",
        "sort of file ended", "", "Total Entries: 40 ", ""}},
      {"sample board, step-back sort",
       true,
       {"/f:out.txt", "/bubble"},
       {"", "Reading Record 40 Reading Completed", "Sort of file begining",
        "Sort Pass Number 1  ", "sort of file ended", "", "Total Entries: 40 ",
        ""}},
      {"empty user file",
       false,
       {"/F:OUT.TXT"},
       {"", "Reading Completed", "Sort of file begining", " ",
        "sort of file ended", "", "Total Entries: 0 ", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew before each run, since the case decides between the sample records and a user
    // file without any.
    board::WriteBoard(folder_.path(),
                      c.sampleBoard ? board::SampleUsers()
                                    : std::vector<board::RecordBuilder>{});
    PtySession session(runOptions(c.arguments));
    // Must come before output(): waitExit also collects what the program wrote last.
    EXPECT_EQ(session.waitExit(), 0);
    const std::string output = session.output();
    // A failure prints the raw output too, as the rows no longer show what was overwritten.
    EXPECT_EQ(TerminalScreen(output).rows(), BannerThen(c.rows)) << output;
    EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
  }
}

}  // namespace
}  // namespace rollcall
