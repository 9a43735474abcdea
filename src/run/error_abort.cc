/*
 * Recovers the mark from the error's dynamic type; a sliced copy reads as kNone.
 */
#include "run/error_abort.h"

namespace rollcall {

ErrorAbort ErrorAbortOf(const RunError& error) {
  const auto* aborted = dynamic_cast<const AbortedOpening*>(&error);
  return aborted != nullptr ? aborted->errorAbort : ErrorAbort::kNone;
}

}  // namespace rollcall
