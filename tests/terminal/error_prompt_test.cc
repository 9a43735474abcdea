// A run that fails on a terminal: the fatal-error report and its prompt.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "faults/fault_runs.h"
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

// A run on a terminal whose memory gives out, one allocation after
// another: the C library's malloc made to fail (tests/faults/fail_call.c,
// preloaded). Every run that ends with "Out of memory" asks for the key
// as every other fatal error does.
class OutOfMemoryPromptTest : public testing::TerminalRunTest {
 protected:
  void SetUp() override {
    board::WriteFile(path("pxsysdat.sys"), "");
    board::WriteFile(
        path("pxusers.dat"),
        board::UserFile({board::RecordBuilder().userName("Ann Lee"),
                         board::RecordBuilder().userName("Bob Ray")}));
  }

  PtyOptions preloaded(std::vector<std::pair<std::string, std::string>> added) {
    PtyOptions options = runOptions({"/F:OUT.TXT"});
    options.environment.emplace_back("LD_PRELOAD", ROLLCALL_FAIL_CALL_LIBRARY);
    for (auto& setting : added) options.environment.push_back(setting);
    return options;
  }
};

TEST_F(OutOfMemoryPromptTest, HitAnyKeyFollowsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer allocates through its own malloc, which "
                  "the preloaded library cannot make fail";
#endif
  long calls = 0;
  {
    PtySession counted(
        preloaded({{"ROLLCALL_FAULT_COUNTS", path("counts.txt").string()}}));
    ASSERT_EQ(counted.waitExit(), 0) << counted.output();
    calls = faults::ReadCounts(path("counts.txt"))["malloc"];
  }
  ASSERT_GT(calls, 0) << "the preloaded library counted no malloc";
  int outOfMemory = 0;
  for (long call = 1; call <= calls; ++call) {
    SCOPED_TRACE(call);
    PtySession session(
        preloaded({{"ROLLCALL_FAULT_FUNCTION", "malloc"},
                   {"ROLLCALL_FAULT_CALL", std::to_string(call)},
                   {"ROLLCALL_FAULT_ERRNO", std::to_string(ENOMEM)}}));
    // Until the run ends by itself or waits at the prompt.
    std::optional<int> status;
    bool prompted = false;
    const auto giveUp = std::chrono::steady_clock::now() + testing::kPatience;
    while (!prompted && !status && std::chrono::steady_clock::now() < giveUp) {
      prompted = session.output().find("Hit any key to return to system") !=
                 std::string::npos;
      if (!prompted) status = session.waitExit(std::chrono::milliseconds(50));
    }
    const std::string output = session.output();
    if (output.find("Out of memory in ROLLCALL while ") == std::string::npos) {
      if (!status) status = session.waitExit();
      EXPECT_EQ(status, 0) << output;
      continue;
    }
    const testing::TerminalScreen screen(output);
    const int fatal = screen.findRow("Out of memory in ROLLCALL while ");
    ASSERT_GE(fatal, 0);
    if (!prompted) {
      // Only before the run has its console: the program says so and
      // ends, with no memory to find out what the console is.
      EXPECT_EQ(screen.rows()[fatal],
                "Out of memory in ROLLCALL while starting");
      if (!status) status = session.waitExit();
      EXPECT_EQ(status, 1) << output;
      continue;
    }
    ++outOfMemory;
    ASSERT_TRUE(session.waitForModes(ReadsKeysOneByOne));
    if (outOfMemory == 1) {
      EXPECT_EQ(session.waitExit(kStillWaiting), std::nullopt);
    }
    session.send("x");
    EXPECT_EQ(session.waitExit(), 1);
    // The fatal-error line, then the prompt and the line end after the key.
    const testing::TerminalScreen ended(session.output());
    EXPECT_EQ(std::vector<std::string>(ended.rows().begin() + fatal + 1,
                                       ended.rows().end()),
              kPromptRows);
    EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
  }
  EXPECT_GT(outOfMemory, 0) << "no failed malloc ran the program out of memory";
}

}  // namespace
}  // namespace rollcall
