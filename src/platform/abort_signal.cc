#include "platform/abort_signal.h"

#include <csignal>

namespace rollcall {

const int kAbortKeySignal = SIGINT;

void ThrowAbortRequest() {
  throw AbortRequest(gPendingAbort.load(std::memory_order_relaxed));
}

}  // namespace rollcall
