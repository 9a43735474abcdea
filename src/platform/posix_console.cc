#include "platform/posix_console.h"

#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/abort_signal.h"
#include "platform/standard_output_sink.h"

namespace rollcall {

namespace {

constexpr std::array<int, 3> kAbortSignals{SIGINT, SIGTERM, SIGHUP};

// How long the key wait lets keys struck ahead pile up before it discards
// them: a key still held from the run must not end the wait at once.
constexpr long kPauseNanoseconds = 300'000'000;

// The terminal's interrupt character as it arrives with ISIG off.
constexpr unsigned char kCtrlC = 0x03;

// Only a lock-free store is safe here. The first signal wins: the exit
// status names the abort that was asked for first.
void MarkAbort(int signal) {
  int none = 0;
  gPendingAbort.compare_exchange_strong(none, signal,
                                        std::memory_order_relaxed);
}

// The whole pause is slept even when signals cut it short.
void Pause() {
  timespec left{0, kPauseNanoseconds};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

int SetModes(int fd, const termios& modes) {
  int result;
  do {
    result = tcsetattr(fd, TCSANOW, &modes);
  } while (result != 0 && errno == EINTR);
  return result;
}

// The terminal's modes as found, put back on every way out of the wait.
class TerminalModes {
 public:
  explicit TerminalModes(int fd) : fd_(fd) {
    saved_ = tcgetattr(fd, &original_) == 0;
  }
  ~TerminalModes() {
    if (saved_) SetModes(fd_, original_);
  }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  bool saved() const { return saved_; }
  const termios& original() const { return original_; }

 private:
  int fd_;
  termios original_{};
  bool saved_;
};

}  // namespace

struct PosixConsole::SavedDispositions {
  std::array<struct sigaction, kAbortSignals.size()> abort{};
  struct sigaction pipe {};
  // The terminal's modes before ECHOCTL was turned off, when it was.
  termios terminal{};
  bool terminalChanged = false;
};

PosixConsole::PosixConsole() : PosixConsole(STDIN_FILENO) {}

PosixConsole::PosixConsole(int inputFd)
    : inputFd_(inputFd),
      output_(std::make_unique<StandardOutputSink>()),
      outputIsTerminal_(isatty(STDOUT_FILENO) == 1),
      inputIsTerminal_(isatty(inputFd) == 1) {}

PosixConsole::~PosixConsole() {
  if (!saved_) return;
  for (std::size_t i = 0; i < kAbortSignals.size(); ++i) {
    sigaction(kAbortSignals[i], &saved_->abort[i], nullptr);
  }
  sigaction(SIGPIPE, &saved_->pipe, nullptr);
  if (saved_->terminalChanged) SetModes(inputFd_, saved_->terminal);
}

ByteSink& PosixConsole::output() { return *output_; }

void PosixConsole::armAbortKeys() {
  // Armed twice, the first dispositions are still the ones to put back.
  const bool keep = saved_ != nullptr;
  if (!keep) saved_ = std::make_unique<SavedDispositions>();

  struct sigaction mark {};
  mark.sa_handler = MarkAbort;
  sigemptyset(&mark.sa_mask);
  // No SA_RESTART: a read blocked on a slow device or a pipe must come back
  // so that the run sees the abort.
  mark.sa_flags = 0;
  for (std::size_t i = 0; i < kAbortSignals.size(); ++i) {
    struct sigaction found {};
    sigaction(kAbortSignals[i], nullptr, &found);
    if (!keep) saved_->abort[i] = found;
    // A signal ignored at the start (nohup, trap '') stays ignored: whoever
    // started the run asked for it to go on.
    if (found.sa_handler == SIG_IGN) continue;
    sigaction(kAbortSignals[i], &mark, nullptr);
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, keep ? nullptr : &saved_->pipe);

  // The terminal would echo the Ctrl-C stroke as "^C" beside the program's
  // own; the stroke is consumed, so it is not shown. Only a run in the
  // foreground may change its terminal's modes.
  if (!keep && inputIsTerminal_ && tcgetpgrp(inputFd_) == getpgrp() &&
      tcgetattr(inputFd_, &saved_->terminal) == 0 &&
      (saved_->terminal.c_lflag & ECHOCTL) != 0) {
    termios quiet = saved_->terminal;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHOCTL);
    saved_->terminalChanged = SetModes(inputFd_, quiet) == 0;
  }
}

void PosixConsole::waitForKey() {
  TerminalModes modes(inputFd_);
  if (!modes.saved()) return;

  // Keys struck during the pause are not shown; they are discarded with
  // the rest below.
  termios quiet = modes.original();
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  SetModes(inputFd_, quiet);

  Pause();
  tcflush(inputFd_, TCIFLUSH);

  // One byte at a time, unbuffered, and Ctrl-C as a byte rather than a
  // signal, so that the abort keys can be passed over here.
  termios raw = quiet;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  SetModes(inputFd_, raw);

  for (;;) {
    unsigned char key;
    const ssize_t got = read(inputFd_, &key, 1);
    if (got == 1) {
      // All three abort keys come as 0x03. Ctrl-Alt-C comes as ESC 0x03 and
      // ends the wait on its ESC, as it should: it is not an abort key.
      if (key == kCtrlC) continue;
      return;
    }
    // SIGINT sent from outside or a resized window does not end the wait;
    // SIGTERM and SIGHUP do, since nobody may be left to strike a key. End
    // of input or EIO means the terminal is gone: nothing will ever come, so
    // the wait ends.
    if (got < 0 && errno == EINTR) {
      const int pending = gPendingAbort.load(std::memory_order_relaxed);
      if (pending == SIGTERM || pending == SIGHUP) return;
      continue;
    }
    return;
  }
}

}  // namespace rollcall
