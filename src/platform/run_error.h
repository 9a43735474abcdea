#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/host_failure.h"

namespace rollcall {

// A failure of the run. Its message is one of the program's fixed error
// texts ("Path not found", "Disk full", ...), shown by the fatal-error report;
// a failure of the host has none, only the failure as the host met it,
// which the layers above word. Thrown where the
// failure is found; the layers above say which of their steps it ended, and
// the top of the run catches it.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  // The host's failure that the message stands for; nullopt when it stands
  // for none.
  std::optional<HostFailure> hostFailure;
};

}  // namespace rollcall
