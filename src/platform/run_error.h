#pragma once

#include <stdexcept>
#include <string>

namespace rollcall {

// A failure of the run. Its message is one of the program's fixed error
// texts ("Path not found", "Disk full", ...), shown by the fatal-error report.
// Thrown where the failure is found; the layers above say which of their
// steps it ended, and the top of the run catches it.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  // The host's error (an errno value) that the message stands for; 0 when
  // it stands for none.
  int hostError = 0;
};

}  // namespace rollcall
