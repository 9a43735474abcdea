#include "platform/posix_console.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/abort_signal.h"
#include "platform/key_stroke.h"
#include "platform/standard_descriptors.h"
#include "platform/standard_output_sink.h"

namespace rollcall {

namespace {

// How the abort keys reach the program. On a PC keyboard the three abort
// keys are told apart by scan code and shift state: Ctrl-C, Ctrl-Shift-C and
// Ctrl-C with Caps Lock, but not with Num Lock, Alt or Shift and Caps Lock.
// A terminal on this host sends no scan codes: all three, and Ctrl-Alt-C
// too, arrive as the one byte 0x03, which the terminal driver turns into
// SIGINT before the program could read it. So there is no table of keys to
// compare here; SIGINT is the abort key, and its handler only marks the
// abort. SIGTERM and SIGHUP, which end a run from outside, mark it the same
// way with their own numbers, and so does every other signal that would end
// the process (EndingSignals): the run ends as it asks, with the printer
// command and what it started ended, rather than leaving them behind.

// What arming the abort keys changes besides: SIGPIPE is ignored.
constexpr int kIgnoredWhenArmed = SIGPIPE;

// How long the key wait lets keys struck ahead pile up before it discards
// them: a key still held from the run must not end the wait at once.
constexpr long kPauseNanoseconds = 300'000'000;

// The terminal's interrupt character as it arrives with ISIG off.
constexpr unsigned char kCtrlC = 0x03;

// How long the key wait waits for the next byte of a key stroke that sends
// several (an escape sequence, a UTF-8 character). A terminal sends them in
// one write; a remote one may split them.
constexpr int kStrokeRestMilliseconds = 50;

// Set by a termination signal during the key wait, which ends it. Kept
// apart from the abort mark, where an earlier SIGINT may already stand.
volatile sig_atomic_t gKeyWaitEnding = 0;

// Only a lock-free store is safe here. The first signal wins: the exit
// status names the abort that was asked for first.
void MarkAbort(int signal) { ProcessAbortMark().markFirst(signal); }

void MarkKeyWaitSignal(int signal) {
  if (signal != kAbortKeySignal) gKeyWaitEnding = 1;
  MarkAbort(signal);
}

// The whole pause is slept even when signals cut it short, unless a
// termination signal ends the wait.
void Pause() {
  timespec left{0, kPauseNanoseconds};
  while (nanosleep(&left, &left) != 0 && errno == EINTR && !gKeyWaitEnding) {
  }
}

// Whether a byte of the terminal's input comes within the stroke's time;
// false also when a termination signal ends the wait.
bool MoreOfTheStroke(int fd) {
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::milliseconds(kStrokeRestMilliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    pollfd ready{fd, POLLIN, 0};
    const int got =
        poll(&ready, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (got > 0) return (ready.revents & POLLIN) != 0;
    if (got == 0 || errno != EINTR || gKeyWaitEnding) return false;
  }
}

// Waits until the terminal has a byte to read; false when a termination
// signal ends the wait. Signals are held from the look at the flag until
// the poll lets them in, so one that comes just before the poll still cuts
// it short rather than leaving the wait blocked for a key.
bool KeyArrives(int fd) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  for (;;) {
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    int got = 0;
    int error = 0;
    if (!gKeyWaitEnding) {
      pollfd ready{fd, POLLIN, 0};
      got = ppoll(&ready, 1, nullptr, &previous);
      error = errno;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (gKeyWaitEnding) return false;
    // Input, end of input or a terminal gone: the read tells which.
    if (got > 0) return true;
    if (error != EINTR) return true;
  }
}

// The next byte of a key stroke, if one comes in time.
bool ReadMoreOfTheStroke(int fd, unsigned char& byte) {
  if (!MoreOfTheStroke(fd)) return false;
  ssize_t got;
  do {
    got = read(fd, &byte, 1);
  } while (got < 0 && errno == EINTR && !gKeyWaitEnding);
  return got == 1;
}

// How many bytes of a stroke are kept to tell where it ends. Only a long
// control sequence fills them, and its parameter bytes past the fourth do
// not change where it ends, so each that comes after is kept in the last
// place.
constexpr std::size_t kStrokeBytesKept = 16;

// Takes the rest of the key stroke that began with `first` (StrokeLength),
// as far as it comes in time, so that nothing of it is left to the next
// program.
void TakeRestOfStroke(int fd, unsigned char first) {
  std::array<char, kStrokeBytesKept> stroke{};
  stroke[0] = static_cast<char>(first);
  std::size_t size = 1;
  while (!StrokeLength(std::string_view(stroke.data(), size))) {
    unsigned char byte;
    if (!ReadMoreOfTheStroke(fd, byte)) return;
    if (size == stroke.size()) --size;
    stroke[size++] = static_cast<char>(byte);
  }
}

}  // namespace

PosixConsole::PosixConsole() : PosixConsole(STDIN_FILENO) {}

PosixConsole::PosixConsole(int inputFd)
    : PosixConsole(inputFd, std::make_unique<StandardOutputSink>()) {}

PosixConsole::PosixConsole(ByteSink& output, OutputGate& held)
    : PosixConsole(STDIN_FILENO, nullptr) {
  output_ = &output;
  held_ = &held;
}

PosixConsole::PosixConsole(int inputFd,
                           std::unique_ptr<ByteSink> standardOutput)
    : inputFd_(inputFd),
      standardOutput_(std::move(standardOutput)),
      output_(standardOutput_.get()),
      outputIsTerminal_(isatty(STDOUT_FILENO) == 1),
      inputIsTerminal_(isatty(inputFd) == 1) {}

PosixConsole::~PosixConsole() {
  // Nothing gathered is lost, even when the run did not flush.
  output().flush();
  endKeyWait();
  armedSignals_.reset();
  armedPipeSignal_.reset();
  armedModes_.reset();
}

ByteSink& PosixConsole::output() { return *output_; }

std::string PosixConsole::writeText(std::string_view text) {
  output().flush();
  const int error = WriteWhole(STDOUT_FILENO, text);
  if (error == 0) return {};
  return std::strerror(error);
}

void PosixConsole::writeDiagnostic(std::string_view line) {
  WriteWhole(STDERR_FILENO, line);
}

void PosixConsole::armAbortKeys() {
  // Armed twice, the first dispositions are still the ones to put back.
  const bool keep = armedSignals_.has_value();
  if (!keep) {
    armedSignals_.emplace(EndingSignals());
    armedPipeSignal_.emplace(std::span<const int>(&kIgnoredWhenArmed, 1));
  }
  for (const int signal : EndingSignals()) {
    HandleUnlessIgnored(signal, MarkAbort);
  }
  IgnoreSignal(kIgnoredWhenArmed);

  // Keys typed during the run are not shown, neither in the console lines
  // nor as "^C" beside the program's own; they are not read either, so
  // they stay in the terminal for the next program. Only a run in the
  // foreground may change its terminal's modes.
  constexpr tcflag_t kEchoes = ECHO | ECHOCTL | ECHONL;
  if (keep || !inputIsTerminal_ || tcgetpgrp(inputFd_) != getpgrp()) return;
  SavedTerminalModes& modes = armedModes_.emplace(inputFd_);
  if (modes.known() && (modes.saved().c_lflag & kEchoes) != 0) {
    termios quiet = modes.saved();
    quiet.c_lflag &= ~kEchoes;
    modes.change(quiet);
  }
}

void PosixConsole::prepareKeyWait() {
  if (keyWaitSignals_) return;
  keyWaitSignals_.emplace(EndingSignals());
  // A termination asked for before the wait ends it at once: nobody may be
  // left to strike a key.
  const int pending = ProcessAbortMark().pending();
  gKeyWaitEnding = pending != 0 && pending != kAbortKeySignal ? 1 : 0;

  // SIGINT is passed over and the other ending signals (SIGTERM, SIGHUP,
  // ...) end the wait, whether the abort keys were armed before the error
  // or not. A signal ignored when the wait began stays ignored.
  for (const int signal : EndingSignals()) {
    HandleUnlessIgnored(signal, MarkKeyWaitSignal);
  }

  // From the prompt on, keys are not shown, and Ctrl-C is a byte that the
  // wait passes over rather than a signal. Line mode stays on until the
  // keys struck ahead are discarded.
  SavedTerminalModes& modes = keyWaitModes_.emplace(inputFd_);
  if (!modes.known()) return;
  termios quiet = modes.saved();
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ISIG));
  modes.change(quiet);
}

void PosixConsole::endKeyWait() {
  keyWaitModes_.reset();
  keyWaitSignals_.reset();
}

void PosixConsole::waitForKey() {
  prepareKeyWait();
  if (keyWaitModes_->known() && !gKeyWaitEnding) {
    Pause();
    readOneStroke();
  }
  endKeyWait();
}

void PosixConsole::readOneStroke() {
  if (gKeyWaitEnding) return;
  tcflush(inputFd_, TCIFLUSH);

  // One byte at a time, unbuffered.
  termios raw{};
  if (tcgetattr(inputFd_, &raw) != 0) return;
  raw.c_lflag &= static_cast<tcflag_t>(~ICANON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  keyWaitModes_->change(raw);

  for (;;) {
    if (!KeyArrives(inputFd_)) return;
    unsigned char key;
    const ssize_t got = read(inputFd_, &key, 1);
    if (got == 1) {
      // All three abort keys come as 0x03. Ctrl-Alt-C comes as ESC 0x03, a
      // stroke of its own that ends the wait: it is not an abort key.
      if (key == kCtrlC) continue;
      TakeRestOfStroke(inputFd_, key);
      return;
    }
    // SIGINT sent from outside or a resized window does not end the wait;
    // SIGTERM and SIGHUP do. End of input or EIO means the terminal is
    // gone: nothing will ever come, so the wait ends.
    if (got < 0 && errno == EINTR && !gKeyWaitEnding) continue;
    return;
  }
}

}  // namespace rollcall
