/*
 * Keeps the process-wide abort mark and throws its pending signal as an AbortRequest.
 */
#include "platform/abort_signal.h"

#include <csignal>

namespace rollcall {

namespace {
constinit AbortMark gProcessAbortMark;
}  // namespace

AbortMark& ProcessAbortMark() noexcept { return gProcessAbortMark; }

const int kAbortKeySignal = SIGINT;

void AbortMark::actOnPending() const {
  // Once the run is ending, the mark stays pending but interrupts nothing.
  if (ending_.load(std::memory_order_relaxed)) return;
  throw AbortRequest(pending_.load(std::memory_order_relaxed));
}

}  // namespace rollcall
