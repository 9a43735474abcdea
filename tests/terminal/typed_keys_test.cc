// Keys typed on the terminal that are not abort keys: during a run they are
// neither shown nor taken, and at the prompt of the fatal-error report one
// whole key stroke ends the wait.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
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
using testing::PtyOptions;
using testing::PtySession;
using testing::SameModes;
using testing::TerminalScreen;

// How long a program that should be waiting for a key is watched for not
// ending.
constexpr std::chrono::milliseconds kStillWaiting{500};

constexpr char kPrompt[] = "Hit any key to return to system";

bool Echoes(const termios& modes) { return (modes.c_lflag & ECHO) != 0; }

bool ReadsKeysOneByOne(const termios& modes) {
  return (modes.c_lflag & ICANON) == 0;
}

// The screen from the prompt's row on.
std::vector<std::string> RowsFromPrompt(const std::string& output) {
  const TerminalScreen screen(output);
  const int prompt = screen.findRow(kPrompt);
  if (prompt < 0) return {};
  return std::vector<std::string>(screen.rows().begin() + prompt,
                                  screen.rows().end());
}

class TypedKeysTest : public testing::TerminalRunTest {
 protected:
  // A page length too large: the run fails before the keys are armed.
  PtyOptions failsBeforeArmingOptions() { return runOptions({"/P:1E39"}); }

  // The user-file folder is not there: the run fails with the keys armed.
  PtyOptions failsWhenArmedOptions() {
    board::WriteFile(path("pxsysdat.sys"), board::SystemDataFile("NOWHERE\\"));
    return runOptions({"/F:OUT.TXT"});
  }

  // The two ways to the prompt: an error before the keys are armed, and one
  // after.
  struct PromptCase {
    const char* name;
    PtyOptions options;
  };
  std::vector<PromptCase> promptCases() {
    return {{"keys not armed yet", failsBeforeArmingOptions()},
            {"keys armed", failsWhenArmedOptions()}};
  }
};

TEST_F(TypedKeysTest, KeysTypedDuringASortAreNotShownAndStayForTheNextProgram) {
  // Keys in reverse order: the step-back sort takes long enough for the
  // keys to arrive while it runs.
  board::WriteBoard(folder_.path(),
                    GeneratedUsers(10000, NameOrder::kDescending));
  // The keys must reach the terminal while the run is still under way; a
  // machine so slow that the sort ends first gets another try.
  for (int attempt = 1;; ++attempt) {
    PtySession session(runOptions({"/F:OUT.TXT", "/BUBBLE"}));
    ASSERT_TRUE(Echoes(session.initialModes()));
    ASSERT_TRUE(session.waitFor("Sort Pass Number 1 "));
    session.send("abc\r");
    // The terminal decides on the echo as the keys come in: keys in its
    // input while the run's modes still stand came during the run.
    bool arrived = false;
    const auto deadline = std::chrono::steady_clock::now() + kStillWaiting;
    while (std::chrono::steady_clock::now() < deadline) {
      if (session.pendingInput() >= 4) {
        arrived = true;
        break;
      }
      if (Echoes(session.modes())) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool typedDuringTheRun = arrived && !Echoes(session.modes());
    EXPECT_EQ(session.waitExit(), 0);
    if (!typedDuringTheRun && attempt < 3) continue;
    ASSERT_TRUE(typedDuringTheRun)
        << "the keys never came while the run kept them from being echoed";

    const std::string output = session.output();
    EXPECT_EQ(output.find("abc"), std::string::npos)
        << output.substr(output.size() < 300 ? 0 : output.size() - 300);
    EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
    EXPECT_EQ(session.takeInput(), "abc\n");
    return;
  }
}

TEST_F(TypedKeysTest, CtrlCRightAfterThePromptDoesNotEndTheWait) {
  for (const PromptCase& c : promptCases()) {
    SCOPED_TRACE(c.name);
    PtySession session(c.options);
    ASSERT_TRUE(session.waitFor(kPrompt));
    // In the pause, before the wait reads keys.
    session.send("\x03");
    ASSERT_EQ(kill(session.pid(), SIGINT), 0);
    EXPECT_EQ(session.waitExit(kStillWaiting), std::nullopt);
    ASSERT_TRUE(session.waitForModes(ReadsKeysOneByOne));
    // And while it reads them.
    session.send("\x03");
    ASSERT_TRUE(session.waitForInputTaken());
    ASSERT_EQ(kill(session.pid(), SIGINT), 0);
    EXPECT_EQ(session.waitExit(kStillWaiting), std::nullopt);

    session.send("x");
    EXPECT_EQ(session.waitExit(), 1);
    // No "^C" and no key shown: the prompt, then the line end after the
    // key.
    EXPECT_EQ(RowsFromPrompt(session.output()),
              (std::vector<std::string>{kPrompt, ""}));
    EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
    EXPECT_EQ(session.takeInput(), "");
  }
}

TEST_F(TypedKeysTest, AnArrowKeyAtThePromptLeavesNothingUnread) {
  for (const PromptCase& c : promptCases()) {
    SCOPED_TRACE(c.name);
    PtySession session(c.options);
    ASSERT_TRUE(session.waitFor(kPrompt));
    ASSERT_TRUE(session.waitForModes(ReadsKeysOneByOne));
    session.send("\x1b[D");
    EXPECT_EQ(session.waitExit(), 1);
    EXPECT_EQ(RowsFromPrompt(session.output()),
              (std::vector<std::string>{kPrompt, ""}));
    EXPECT_TRUE(SameModes(session.initialModes(), session.modes()));
    EXPECT_EQ(session.takeInput(), "");
  }
}

}  // namespace
}  // namespace rollcall
