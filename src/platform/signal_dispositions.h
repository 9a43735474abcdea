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
  static constexpr std::size_t kMostSignals = 4;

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

// From now on SIGINT, SIGTERM and SIGHUP mark the process abort mark instead of
// ending the process, and a write they interrupt returns, so the run
// leaves through its own clean-up. A signal ignored at start (nohup,
// trap '') stays ignored.
void MarkAbortSignals();

}  // namespace rollcall
