/*
 * Checks what a console does with signals and how its wait for a key behaves on a terminal. The
 * signal tests raise signals in their own thread and read the process-wide abort mark. The key
 * tests run the wait in a second thread on one side of a pseudo-terminal while the test types on
 * the other: start the wait, let it reach its read, type, join it through waitEnded, and only then
 * count the keys left. The mark and the signal dispositions belong to the whole process, so what
 * one test changes must be put back before the next runs.
 */
#include "platform/posix_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/abort_signal.h"
#include "support/proc_files.h"

namespace rollcall {
namespace {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

struct Disposition {
  void (*handler)(int);
  int flags;
};

// A null new action makes sigaction report the current one without changing it.
Disposition DispositionOf(int signal) {
  struct sigaction current = {};
  sigaction(signal, nullptr, &current);
  return {current.sa_handler, current.sa_flags};
}

class PosixConsoleSignalsTest : public ::testing::Test {
 protected:
  // The first signal's mark stays until it is reset, so one left here would hide the signals of a
  // later test.
  void TearDown() override { ProcessAbortMark().reset(); }
};

TEST_F(PosixConsoleSignalsTest, ArmedSignalMarksItsNumberAndTheRunGoesOn) {
  struct Case {
    const char* name;
    int signal;
    int mark;
  } cases[] = {
      {"SIGINT", SIGINT, 2}, {"SIGTERM", SIGTERM, 15}, {"SIGHUP", SIGHUP, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PosixConsole console;
    console.armAbortKeys();
    // raise returns only after the handler has run in this thread, so the mark can be read at
    // once.
    raise(c.signal);
    EXPECT_EQ(ProcessAbortMark().pending(), c.mark);
    ProcessAbortMark().reset();
  }
}

TEST_F(PosixConsoleSignalsTest, FirstSignalKeepsTheMark) {
  PosixConsole console;
  console.armAbortKeys();
  raise(SIGTERM);
  raise(SIGINT);
  raise(SIGINT);
  EXPECT_EQ(ProcessAbortMark().pending(), 15);
}

TEST_F(PosixConsoleSignalsTest, BlockingCallsAreNotRestarted) {
  PosixConsole console;
  console.armAbortKeys();
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // With SA_RESTART the kernel would resume a blocked read after the handler, and the wait would
    // have no chance to look at the mark.
    EXPECT_EQ(DispositionOf(signal).flags & SA_RESTART, 0);
  }
}

TEST_F(PosixConsoleSignalsTest, BrokenPipeIsIgnored) {
  PosixConsole console;
  console.armAbortKeys();
  EXPECT_EQ(DispositionOf(SIGPIPE).handler, SIG_IGN);
  // Under the default action this would end the test process.
  raise(SIGPIPE);
  EXPECT_EQ(ProcessAbortMark().pending(), 0);
}

TEST_F(PosixConsoleSignalsTest, DispositionsFoundComeBackWhenTheConsoleGoes) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previousHup = {};
  // SIGHUP starts out ignored so that a console which put back the default action, not the one it
  // found, would be caught.
  sigaction(SIGHUP, &ignore, &previousHup);

  const std::array<int, 4> signals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  std::array<Disposition, 4> before{};
  for (std::size_t i = 0; i < signals.size(); ++i) {
    before[i] = DispositionOf(signals[i]);
  }
  {
    PosixConsole console;
    console.armAbortKeys();
    // Arming a second time must not save the console's own handlers as the ones to put back.
    console.armAbortKeys();
  }
  for (std::size_t i = 0; i < signals.size(); ++i) {
    SCOPED_TRACE(signals[i]);
    EXPECT_EQ(DispositionOf(signals[i]).handler, before[i].handler);
  }
  EXPECT_EQ(DispositionOf(SIGHUP).handler, SIG_IGN);
  sigaction(SIGHUP, &previousHup, nullptr);
}

TEST(PosixConsoleTest, InputIsTerminalOnlyForATerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);

  EXPECT_TRUE(PosixConsole(slave).inputIsTerminal());
  EXPECT_FALSE(PosixConsole(pipeEnds[0]).inputIsTerminal());

  close(pipeEnds[0]);
  close(pipeEnds[1]);
  close(slave);
  close(master);
}

// The key wait on a pseudo-terminal: the test types on the master side, the
// console reads the slave side as its terminal.
class KeyWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal, so hanging it up
    // sends this process no SIGHUP.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
  }

  void TearDown() override {
    // A failed assertion can leave the wait running. Destroying a joinable thread ends the
    // program, and a join alone could block for good, so the terminal is hung up first.
    if (waiter_.joinable()) {
      hangUp();
      waiter_.join();
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    ProcessAbortMark().reset();
  }

  void type(std::string_view keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  void hangUp() {
    if (master_ >= 0) close(master_);
    // Marks the master as closed, so that neither a second hang-up nor TearDown closes the
    // descriptor again.
    master_ = -1;
  }

  void startWait(PosixConsole& console) {
    // A promise gives out its future only once, so a test that runs several waits must put a new
    // promise in ended_ before each.
    endedFuture_ = ended_.get_future();
    waiter_ = std::thread([this, &console] {
      // Stored before the wait begins, so the id is there once awaitKeyRead has seen the wait at
      // work.
      waiterId_.store(gettid());
      console.waitForKey();
      ended_.set_value();
    });
  }

  // The wait turns off line mode only after it has discarded the keys
  // struck ahead: from then on typed keys reach it.
  void awaitKeyRead() {
    for (int tries = 0; tries < 10000; ++tries) {
      termios modes{};
      ASSERT_EQ(tcgetattr(slave_, &modes), 0);
      if ((modes.c_lflag & ICANON) == 0) return;
      std::this_thread::sleep_for(1ms);
    }
    FAIL() << "the wait never read a key";
  }

  // Once line mode is off, the wait sleeps nowhere but in its read.
  void awaitBlockedRead() {
    const std::string stat =
        "/proc/self/task/" + std::to_string(waiterId_.load()) + "/stat";
    for (int tries = 0; tries < 10000; ++tries) {
      const std::optional<std::string> read = testing::ReadProcFile(stat);
      ASSERT_TRUE(read) << "the wait ended before it read";
      const std::string& line = *read;
      // The thread's name stands in parentheses and may itself hold ") ", so the last one is
      // sought: in "7 (a) b) S 1" the state is the S two places after it.
      const auto state = line.rfind(") ");
      if (state != std::string::npos && line[state + 2] == 'S') return;
      std::this_thread::sleep_for(1ms);
    }
    FAIL() << "the wait never blocked in a read";
  }

  // A wait that does not end is released by hanging up the terminal.
  bool waitEnded() {
    // A thread's join has no time limit, so the future is what bounds the wait.
    const bool ended = endedFuture_.wait_for(10s) == std::future_status::ready;
    if (!ended) hangUp();
    waiter_.join();
    return ended;
  }

  // Keys left unread on the terminal after the wait.
  ssize_t unreadKeys() {
    termios saved{};
    tcgetattr(slave_, &saved);
    termios peek = saved;
    // In line mode a read would hold back keys with no newline after them. With VMIN and VTIME
    // both 0 it returns at once, giving 0 when nothing is left, and TCSANOW changes the modes
    // without discarding input.
    peek.c_lflag &= static_cast<tcflag_t>(~ICANON);
    peek.c_cc[VMIN] = 0;
    peek.c_cc[VTIME] = 0;
    tcsetattr(slave_, TCSANOW, &peek);
    char keys[16];
    const ssize_t count = read(slave_, keys, sizeof keys);
    tcsetattr(slave_, TCSANOW, &saved);
    return count;
  }

  int master_ = -1;
  int slave_ = -1;
  std::thread waiter_;
  // Atomic because the waiting thread writes it while the test's thread may read it.
  std::atomic<pid_t> waiterId_{0};
  std::promise<void> ended_;
  std::future<void> endedFuture_;
};

TEST_F(KeyWaitTest, OneKeyEndsTheWait) {
  PosixConsole console(slave_);
  startWait(console);
  awaitKeyRead();
  type("xy");
  ASSERT_TRUE(waitEnded());
  // Both keys arrive in one write, yet only the "x" may be taken; the "y" is left for whoever
  // reads next.
  EXPECT_EQ(unreadKeys(), 1);
}

TEST_F(KeyWaitTest, KeysStruckAheadAreDiscarded) {
  PosixConsole console(slave_);
  type("ab");
  startWait(console);
  awaitKeyRead();
  type("x");
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(unreadKeys(), 0);
}

TEST_F(KeyWaitTest, CtrlCDoesNotEndTheWait) {
  PosixConsole console(slave_);
  startWait(console);
  awaitKeyRead();
  type("\x03\x03x");
  ASSERT_TRUE(waitEnded());
  // Had the first Ctrl-C ended the wait, the second and the "x" would still be unread.
  EXPECT_EQ(unreadKeys(), 0);
}

TEST_F(KeyWaitTest, InterruptSignalDoesNotEndTheWait) {
  PosixConsole console(slave_);
  console.armAbortKeys();
  startWait(console);
  awaitKeyRead();
  awaitBlockedRead();
  // Sent to the waiting thread itself: a signal to the process could be handled in the test's
  // thread and leave the read undisturbed.
  pthread_kill(waiter_.native_handle(), SIGINT);
  // The handler runs as the read comes back, so once the mark is set the
  // read has been cut short; the key typed now finds a wait still going.
  for (int tries = 0; tries < 10000 && ProcessAbortMark().pending() == 0;
       ++tries) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(ProcessAbortMark().pending(), 2);
  type("x");
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(unreadKeys(), 0);
}

TEST_F(KeyWaitTest, TerminationSignalEndsTheWait) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // Without this the SIGTERM of the first pass would keep its mark, 15, and SIGHUP could not set
    // its own.
    ProcessAbortMark().reset();
    ended_ = std::promise<void>();
    PosixConsole console(slave_);
    console.armAbortKeys();
    startWait(console);
    awaitKeyRead();
    awaitBlockedRead();
    pthread_kill(waiter_.native_handle(), signal);
    // No key is typed, so only the signal can have ended the wait.
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(ProcessAbortMark().pending(), signal);
  }
}

TEST_F(KeyWaitTest, TerminalModesAreRestored) {
  termios before{};
  ASSERT_EQ(tcgetattr(slave_, &before), 0);
  // The three modes must be on beforehand, or finding them unchanged afterwards would prove
  // nothing.
  ASSERT_NE(before.c_lflag & ECHO, 0u);
  ASSERT_NE(before.c_lflag & ICANON, 0u);
  ASSERT_NE(before.c_lflag & ISIG, 0u);

  PosixConsole console(slave_);
  startWait(console);
  awaitKeyRead();
  type("x");
  ASSERT_TRUE(waitEnded());

  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  EXPECT_NE(after.c_lflag & ICANON, 0u);
  EXPECT_NE(after.c_lflag & ISIG, 0u);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}

// Every byte of the stroke is taken and nothing after it: the "x" typed
// behind each stays unread.
TEST_F(KeyWaitTest, AKeyThatSendsSeveralBytesIsOneStroke) {
  struct Case {
    const char* name;
    std::string_view keys;
    ssize_t unread;
  } cases[] = {
      {"arrow", "\x1b[Dx", 1},
      {"F1", "\x1bOPx", 1},
      {"F1 on the Linux console", "\x1b[[Ax", 1},
      {"Ctrl-Right", "\x1b[1;5Cx", 1},
      {"Ctrl-Alt-C", "\x1b\x03x", 1},
      {"Alt-Up", "\x1b\x1b[Ax", 1},
      {"UTF-8 character", "\xc3\xa9x", 1},
      {"Escape alone", "\x1b", 0},
  };
  // Escape alone has no "x" behind it, since the two together would be one stroke, Alt with x.
  // That wait has to end by itself when no more bytes come.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ended_ = std::promise<void>();
    PosixConsole console(slave_);
    startWait(console);
    awaitKeyRead();
    type(c.keys);
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(unreadKeys(), c.unread);
  }
}

TEST_F(KeyWaitTest, TheRestOfASequenceMayComeALittleLater) {
  PosixConsole console(slave_);
  startWait(console);
  awaitKeyRead();
  type("\x1b[");
  // The pause must stay shorter than the time the wait allows for the rest of a sequence; if it
  // gave up after "\x1b[", the "D" would be left unread.
  std::this_thread::sleep_for(10ms);
  type("D");
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(unreadKeys(), 0);
}

// With the keys not armed, SIGINT would end the process; from the moment
// the wait is prepared it ends nothing, the pause included, and afterwards
// the handler found is back.
TEST_F(KeyWaitTest, InterruptSignalInThePauseOfAnUnarmedWait) {
  ASSERT_EQ(DispositionOf(SIGINT).handler, SIG_DFL);
  PosixConsole console(slave_);
  startWait(console);
  // ISIG is watched here, not line mode, which goes off only after the keys struck ahead are
  // discarded: the signal can then land before the wait reads.
  for (int tries = 0; tries < 10000; ++tries) {
    termios modes{};
    ASSERT_EQ(tcgetattr(slave_, &modes), 0);
    if ((modes.c_lflag & ISIG) == 0) break;
    std::this_thread::sleep_for(1ms);
  }
  pthread_kill(waiter_.native_handle(), SIGINT);
  awaitKeyRead();
  type("x");
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(DispositionOf(SIGINT).handler, SIG_DFL);
  for (int signal : {SIGTERM, SIGHUP}) {
    EXPECT_EQ(DispositionOf(signal).handler, SIG_DFL);
  }
}

TEST_F(KeyWaitTest, SignalsIgnoredStayIgnoredDuringTheWait) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous = {};
  sigaction(SIGTERM, &ignore, &previous);
  PosixConsole console(slave_);
  startWait(console);
  awaitKeyRead();
  // Looked at during the wait as well as after it, since a handler put in and later removed would
  // show only here. SIGINT, which was not ignored, does get another handler meanwhile.
  EXPECT_EQ(DispositionOf(SIGTERM).handler, SIG_IGN);
  EXPECT_NE(DispositionOf(SIGINT).handler, SIG_DFL);
  type("x");
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(DispositionOf(SIGTERM).handler, SIG_IGN);
  sigaction(SIGTERM, &previous, nullptr);
}

TEST_F(KeyWaitTest, WaitEndsWhenTheTerminalGoes) {
  PosixConsole console(slave_);
  startWait(console);
  awaitKeyRead();
  // With the master closed no key can ever come, so the wait must take the failed or empty read as
  // its end and not try again.
  hangUp();
  EXPECT_TRUE(waitEnded());
}

}  // namespace
}  // namespace rollcall
