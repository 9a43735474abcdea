#include "platform/abort_signal.h"

namespace rollcall {

void ThrowAbortRequest() {
  throw AbortRequest(gPendingAbort.load(std::memory_order_relaxed));
}

}  // namespace rollcall
