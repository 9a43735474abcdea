// Ending a run early from the terminal: Ctrl-C typed, SIGTERM and SIGHUP
// sent from outside.

#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/generated_users.h"
#include "terminal/pty_session.h"
#include "terminal/terminal_run.h"
#include "terminal/terminal_screen.h"

namespace rollcall {
namespace {

using board::GeneratedUsers;
using board::NameOrder;
using testing::kBannerReport;
using testing::kBannerRows;
using testing::KeepOutputOnInterrupt;
using testing::PtyOptions;
using testing::PtySession;
using testing::SameModes;
using testing::TerminalScreen;

constexpr char kCtrlC[] = "\x03";

// The end of a long output, for failure messages.
std::string Tail(const std::string& output) {
  return output.substr(output.size() < 200 ? 0 : output.size() - 200);
}

class AbortTest : public testing::TerminalRunTest {
 protected:
  // A board far larger than the terminal's buffer: 10000 counters of about
  // 20 bytes each. While the test does not read the terminal, the run is
  // held inside its record counter.
  void writeLargeBoard(NameOrder order) {
    board::WriteBoard(folder_.path(), GeneratedUsers(10000, order));
  }

  // A run that will be held in the middle of its record counter: reading
  // stops at the first counter.
  PtyOptions heldRunOptions(std::vector<std::string> arguments) const {
    PtyOptions options = runOptions(std::move(arguments));
    options.pauseReadingAt = "Reading Record";
    return options;
  }

  // Waits until the run is held in a console write that the terminal cannot
  // take yet; false when that never happens.
  static bool HeldInCounter(PtySession& session) {
    return session.waitFor("Reading Record") && session.waitUntilBlocked();
  }

  // The record number of a counter row "Reading Record N " followed by
  // `tail`, or -1 when the row is not one.
  static long CounterNumber(const std::string& row, const std::string& tail) {
    std::smatch match;
    if (!std::regex_match(row, match,
                          std::regex("Reading Record ([0-9]+) " + tail))) {
      return -1;
    }
    return std::stol(match[1]);
  }
};

TEST_F(AbortTest, CtrlCDuringTheCounterEndsTheRunRightBehindIt) {
  writeLargeBoard(NameOrder::kScattered);
  PtyOptions options = heldRunOptions({"/F:OUT.TXT"});
  options.adjustModes = KeepOutputOnInterrupt;
  PtySession session(options);
  ASSERT_TRUE(HeldInCounter(session));
  session.send(kCtrlC);
  session.resumeReading();
  EXPECT_EQ(session.waitExit(), 130);

  const std::string output = session.output();
  const TerminalScreen screen(output);
  const std::vector<std::string>& rows = screen.rows();
  // The banner, the empty line, the counter with "^C" behind it, and the
  // cursor on the row below.
  ASSERT_EQ(rows.size(), kBannerRows.size() + 3) << Tail(output);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 8),
            kBannerRows);
  EXPECT_EQ(rows[8], "");
  const long last = CounterNumber(rows[9], "\\^C");
  EXPECT_GE(last, 1) << rows[9];
  EXPECT_LT(last, 10000) << rows[9];
  EXPECT_EQ(rows[10], "");
  EXPECT_EQ(board::ReadFile(path("OUT.TXT")), kBannerReport);
  EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
}

TEST_F(AbortTest, CtrlCDuringTheStepBackSortEndsTheSort) {
  // Keys in reverse order: the longest sort there is, far longer than it
  // takes Ctrl-C to arrive.
  writeLargeBoard(NameOrder::kDescending);
  PtyOptions options = runOptions({"/F:OUT.TXT", "/BUBBLE"});
  // The terminal echoes control keys as a user's does: the program keeps
  // the stroke from being shown beside its own "^C".
  options.adjustModes = [](termios& modes) { modes.c_lflag |= NOFLSH; };
  PtySession session(options);
  ASSERT_TRUE(session.waitFor("Sort Pass Number 1 "));
  session.send(kCtrlC);
  EXPECT_EQ(session.waitExit(), 130);

  const std::string output = session.output();
  std::vector<std::string> expected = kBannerRows;
  for (const char* row :
       {"", "Reading Record 10000 Reading Completed", "Sort of file begining",
        "Sort Pass Number 1 ^C", ""}) {
    expected.push_back(row);
  }
  // No "sort of file ended": the sort never finished.
  EXPECT_EQ(TerminalScreen(output).rows(), expected);
  EXPECT_EQ(board::ReadFile(path("OUT.TXT")), kBannerReport);
  EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
}

TEST_F(AbortTest, TerminationSignalsEndTheRunQuietlyAndCloseTheReport) {
  writeLargeBoard(NameOrder::kScattered);
  struct Case {
    const char* name;
    int signal;
    int exitStatus;
  } cases[] = {
      {"SIGTERM", SIGTERM, 143},
      {"SIGHUP", SIGHUP, 129},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(heldRunOptions({"/F:OUT.TXT"}));
    ASSERT_TRUE(HeldInCounter(session));
    ASSERT_EQ(kill(session.pid(), c.signal), 0);
    EXPECT_EQ(session.waitExit(), c.exitStatus);

    const std::string output = session.output();
    const TerminalScreen screen(output);
    const std::vector<std::string>& rows = screen.rows();
    // Nothing after the last counter: no "^C", no line end.
    ASSERT_EQ(rows.size(), kBannerRows.size() + 2) << Tail(output);
    const long last = CounterNumber(rows.back(), "");
    EXPECT_GE(last, 1) << rows.back();
    EXPECT_LT(last, 10000) << rows.back();
    // The banner lines are fewer than one 512-byte block: only closing the
    // report puts them in the file.
    EXPECT_EQ(board::ReadFile(path("OUT.TXT")), kBannerReport);
    EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
  }
}

}  // namespace
}  // namespace rollcall
