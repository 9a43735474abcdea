#pragma once

#include <signal.h>

#include <array>
#include <cstddef>
#include <span>

namespace rollcall {

// The dispositions of a few signals as they were when the holder was made,
// put back, in the order given, when it goes. Not copyable or movable: it
// stands for dispositions that are the process's.
class SavedSignalDispositions {
 public:
  static constexpr std::size_t kMostSignals = 64;

  // REQUIRES: at most kMostSignals signals.
  explicit SavedSignalDispositions(std::span<const int> signals);
  ~SavedSignalDispositions();
  SavedSignalDispositions(const SavedSignalDispositions&) = delete;
  SavedSignalDispositions& operator=(const SavedSignalDispositions&) = delete;

 private:
  std::array<int, kMostSignals> signals_{};
  std::array<struct sigaction, kMostSignals> saved_{};
  std::size_t count_ = 0;
};

// Gives `signal` to `handler`, which runs with no signal blocked and does
// not restart system calls, so that a blocking read or write comes back to
// the run at once; unless the signal is ignored now: a signal ignored at
// the start (nohup, trap '') stays ignored, since whoever started the run
// asked for it to go on.
void HandleUnlessIgnored(int signal, void (*handler)(int));

void IgnoreSignal(int signal);

// The signals that end the run as SIGTERM does: every catchable signal
// whose default ends a process, but those that tell of a fault of the
// program itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS,
// SIGTRAP), SIGPIPE, which a run ignores once its abort keys are armed, and
// SIGXFSZ, which it always ignores. SIGINT comes first.
std::span<const int> EndingSignals();

// From the start of the program: a write past the file-size limit (ulimit
// -f) fails with EFBIG, which the program reports, instead of ending it
// without a word. A command the program starts gets the disposition that
// the program found (RestoreFileSizeSignal, async-signal-safe).
void IgnoreFileSizeSignal();
void RestoreFileSizeSignal();

// From now on SIGINT, SIGTERM, SIGHUP and every other signal that would end
// the process (EndingSignals) mark the process abort mark instead of ending
// the process, and a write they interrupt returns, so the run leaves
// through its own clean-up. A signal ignored at start (nohup, trap '')
// stays ignored.
void MarkAbortSignals();

}  // namespace rollcall
