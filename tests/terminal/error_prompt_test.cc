// A run that fails on a terminal: the fatal-error report and its prompt.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "terminal/pty_session.h"
#include "terminal/terminal_run.h"
#include "terminal/terminal_screen.h"

namespace rollcall {
namespace {

using testing::kBannerReport;
using testing::kBannerRows;
using testing::PtyOptions;
using testing::PtySession;
using testing::SameModes;

// How long a program that should be waiting for a key is watched for not
// ending.
constexpr std::chrono::milliseconds kStillWaiting{500};

const std::vector<std::string> kFailureRows = {
    "Error Occurred tyring to read PXUSERS in the NOWHERE\\ path",
    "Program aborted...",
    "",
    "Path not found in ROLLCALL while opening NOWHERE\\pxusers.dat",
};

// The prompt, and the line end that follows the key.
const std::vector<std::string> kPromptRows = {
    "",
    "Hit any key to return to system",
    "",
};

std::vector<std::string> Rows(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

bool ReadsKeysOneByOne(const termios& modes) {
  return (modes.c_lflag & ICANON) == 0;
}

class ErrorPromptTest : public testing::TerminalRunTest {
 protected:
  // The system data file names a user-file folder that is not there, so
  // the run fails right after the banner.
  void SetUp() override {
    board::WriteFile(path("pxsysdat.sys"), board::SystemDataFile("NOWHERE\\"));
  }
};

TEST_F(ErrorPromptTest, PromptWaitsForOneKeyThatIsNotAnAbortKey) {
  PtyOptions options = runOptions({"/F:OUT.TXT"});
  // A key struck before the prompt must not end the wait.
  options.typeAhead = "q\r";
  PtySession session(options);
  ASSERT_TRUE(session.waitFor("Hit any key to return to system"));
  ASSERT_TRUE(session.waitForModes(ReadsKeysOneByOne));
  EXPECT_EQ(session.pendingInput(), 0);
  EXPECT_EQ(session.waitExit(kStillWaiting), std::nullopt);

  // Ctrl-C, typed and sent from outside, is passed over.
  session.send("\x03");
  EXPECT_TRUE(session.waitForInputTaken());
  ASSERT_EQ(kill(session.pid(), SIGINT), 0);
  EXPECT_EQ(session.waitExit(kStillWaiting), std::nullopt);

  session.send("x");
  EXPECT_EQ(session.waitExit(), 1);
  const std::string output = session.output();
  // Neither the key typed ahead nor the keys at the prompt are shown.
  EXPECT_EQ(RowsFromBanner(output),
            Rows({kBannerRows, kFailureRows, kPromptRows}))
      << output;
  EXPECT_EQ(board::ReadFile(path("OUT.TXT")), kBannerReport);
  EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
}

TEST_F(ErrorPromptTest, TerminationSignalsEndTheWait) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    PtySession session(runOptions({"/F:OUT.TXT"}));
    ASSERT_TRUE(session.waitFor("Hit any key to return to system"));
    ASSERT_TRUE(session.waitForModes(ReadsKeysOneByOne));
    ASSERT_EQ(kill(session.pid(), signal), 0);
    EXPECT_EQ(session.waitExit(), 1);
    EXPECT_EQ(RowsFromBanner(session.output()),
              Rows({kBannerRows, kFailureRows, kPromptRows}));
    // The wait's own modes are undone.
    EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
  }
}

TEST_F(ErrorPromptTest, RedirectedInputOrOutputGetsNoPrompt) {
  // Nothing is typed: a run that waited would not end.
  {
    SCOPED_TRACE("input from /dev/null");
    PtyOptions options = runOptions({"/F:OUT.TXT"});
    options.inputFile = "/dev/null";
    PtySession session(options);
    EXPECT_EQ(session.waitExit(), 1);
    EXPECT_EQ(RowsFromBanner(session.output()),
              Rows({kBannerRows, kFailureRows, {""}}));
    EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
  }
  {
    SCOPED_TRACE("output to a file");
    PtyOptions options = runOptions({"/F:OUT.TXT"});
    options.outputFile = path("console.txt");
    PtySession session(options);
    EXPECT_EQ(session.waitExit(), 1);
    EXPECT_EQ(board::ReadFile(path("console.txt")),
              kBannerReport +
                  "Press Control-C to abort processing and return to system\r\n"
                  "Reading the PXUSERS.DAT file - please wait...\r\n"
                  "Error Occurred tyring to read PXUSERS in the NOWHERE\\ "
                  "path\r\n"
                  "Program aborted...\r\n"
                  "\r\n"
                  "Path not found in ROLLCALL while opening "
                  "NOWHERE\\pxusers.dat\r\n");
    EXPECT_EQ(session.output(), "");
    EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
  }
}

}  // namespace
}  // namespace rollcall
