#pragma once

#include <optional>
#include <string>

#include "dos/host_messages.h"
#include "platform/abort_signal.h"
#include "platform/run_error.h"

namespace rollcall::testing {

// The RunError that `call` throws, or nullopt when it returns.
template <class Call>
std::optional<RunError> RunErrorOf(Call&& call) {
  try {
    call();
  } catch (const RunError& error) {
    return error;
  }
  return std::nullopt;
}

// The message of the RunError that `call` throws, or "(no error)".
template <class Call>
std::string ErrorOf(Call&& call) {
  const std::optional<RunError> error = RunErrorOf(call);
  return error ? ProgramMessage(*error) : "(no error)";
}

// The signal number of the AbortRequest that `call` throws, or 0 when it
// returns.
template <class Call>
int AbortSignalOf(Call&& call) {
  try {
    call();
  } catch (const AbortRequest& abort) {
    return abort.signalNumber;
  }
  return 0;
}

}  // namespace rollcall::testing
