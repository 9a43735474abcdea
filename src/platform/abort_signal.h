#pragma once

#include <atomic>
#include <exception>

namespace rollcall {

// The pending abort mark. The signal handler stores the signal's number
// (SIGINT for the Ctrl-C key, SIGTERM, SIGHUP) and the run looks at it at
// every step boundary: before each print statement, record read, comparison
// and exchange. 0 means no abort is pending.
inline std::atomic<int> gPendingAbort{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Set while an error abort or the fatal-error report runs: pending marks are
// then not acted on.
inline std::atomic<bool> gErrorAbortRunning{false};

// Thrown by LookForAbort to leave every step under way; caught at the top of
// the run, which ends it as the abort asks.
class AbortRequest : public std::exception {
 public:
  explicit AbortRequest(int signal) : signalNumber(signal) {}
  const char* what() const noexcept override { return "abort requested"; }
  int signalNumber;
};

// The signal that a terminal's Ctrl-C raises: the first abort key.
extern const int kAbortKeySignal;

[[noreturn]] void ThrowAbortRequest();

// One relaxed load on the fast path, so it may sit in the sort loops.
inline void LookForAbort() {
  if (gPendingAbort.load(std::memory_order_relaxed) != 0) [[unlikely]] {
    if (!gErrorAbortRunning.load(std::memory_order_relaxed)) {
      ThrowAbortRequest();
    }
  }
}

}  // namespace rollcall
