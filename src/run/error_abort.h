#pragma once

#include "platform/run_error.h"

namespace rollcall {

// The three file openings that have an error abort of their own. An error
// raised while one is in force first shows that abort's lines.
enum class ErrorAbort { kNone, kSystemFile, kOutputFile, kUserFile };

// A failure raised while an error abort was in force: the error as the
// lower layers threw it, marked with the abort.
class AbortedOpening : public RunError {
 public:
  AbortedOpening(const RunError& error, ErrorAbort which)
      : RunError(error), errorAbort(which) {}

  ErrorAbort errorAbort;
};

// Which error abort was in force when `error` arose; kNone for an error that
// no abort covered.
ErrorAbort ErrorAbortOf(const RunError& error);

// Runs `open` with the given error abort in force: an error raised inside it
// is marked with that abort. The abort covers `open` alone.
template <class Open>
auto UnderErrorAbort(ErrorAbort which, Open&& open) -> decltype(open()) {
  try {
    return open();
  } catch (const RunError& error) {
    throw AbortedOpening(error, which);
  }
}

}  // namespace rollcall
