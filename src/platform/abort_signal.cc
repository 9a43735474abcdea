#include "platform/abort_signal.h"

#include <csignal>

namespace rollcall {

namespace {

// Constant-initialized, so a signal handler may reach it at any moment.
constinit AbortMark gProcessAbortMark;

}  // namespace

const int kAbortKeySignal = SIGINT;

AbortMark& ProcessAbortMark() noexcept { return gProcessAbortMark; }

void AbortMark::actOnPending() const {
  if (ending_.load(std::memory_order_relaxed)) return;
  throw AbortRequest(pending_.load(std::memory_order_relaxed));
}

void LookForAbort() { ProcessAbortMark().lookFor(); }

}  // namespace rollcall
