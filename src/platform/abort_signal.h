#pragma once

#include <atomic>
#include <exception>

namespace rollcall {

// Thrown by a look for an abort to leave every step under way; caught at the
// top of the run, which ends it as the abort asks.
class AbortRequest : public std::exception {
 public:
  explicit AbortRequest(int signal) : signalNumber(signal) {}
  const char* what() const noexcept override { return "abort requested"; }
  int signalNumber;
};

// The pending abort mark. A signal handler marks it with the signal's number
// (SIGINT for the Ctrl-C key, SIGTERM, SIGHUP) and the run looks at it at
// every step boundary: before each print statement, record read, comparison
// and exchange. While an error abort or the fatal-error report runs, a
// pending mark is not acted on.
class AbortMark {
 public:
  // Only lock-free stores: safe in a signal handler. `mark` replaces an
  // earlier mark; `markFirst` keeps it, so the first signal wins.
  void mark(int signal) noexcept {
    pending_.store(signal, std::memory_order_relaxed);
  }
  void markFirst(int signal) noexcept {
    int none = 0;
    pending_.compare_exchange_strong(none, signal, std::memory_order_relaxed);
  }

  // The signal marked, 0 when no abort is pending.
  int pending() const noexcept {
    return pending_.load(std::memory_order_relaxed);
  }

  // Throws AbortRequest when an abort is pending and may be acted on. One
  // relaxed load on the fast path, so it may sit in the sort loops.
  void lookFor() const {
    if (pending_.load(std::memory_order_relaxed) != 0) [[unlikely]] {
      actOnPending();
    }
  }

  // From here on pending marks are not acted on: the run is ending through
  // an error abort or the fatal-error report.
  void holdForEnding() noexcept {
    ending_.store(true, std::memory_order_relaxed);
  }

  // No abort pending, marks acted on again: for a new run in the same
  // process, and for tests.
  void reset() noexcept {
    pending_.store(0, std::memory_order_relaxed);
    ending_.store(false, std::memory_order_relaxed);
  }

 private:
  void actOnPending() const;

  std::atomic<int> pending_{0};
  std::atomic<bool> ending_{false};
};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// The process's one mark, which its signal handlers mark. Constant-
// initialized, so a signal handler may reach it at any moment.
AbortMark& ProcessAbortMark() noexcept;

// The signal that a terminal's Ctrl-C raises: the first abort key.
extern const int kAbortKeySignal;

// Looks for an abort on the process's mark: for the waits below the print
// statements (a pending printer write, a retry) that must end at an abort,
// and for every record read. Inline: a call for the mark's address and one
// load on the way.
inline void LookForAbort() { ProcessAbortMark().lookFor(); }

}  // namespace rollcall
