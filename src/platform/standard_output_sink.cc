#include "platform/standard_output_sink.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/throw_host_error.h"

namespace rollcall {

void StandardOutputSink::failed(int errorNumber) const {
  if (failures_ == Failures::kDropped) return;
  // A reader that went away is a device's fault; anything else is what a
  // full or failing disk behind the redirection reports.
  ThrowHostError(errorNumber == EPIPE ? HostOperation::kWriteDevice
                                      : HostOperation::kWriteFile,
                 errorNumber);
}

void StandardOutputSink::write(std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, next, left);
    if (written < 0) {
      int error = errno;
      // Standard output may have been left non-blocking by whoever shares
      // it; it is waited for as a blocking write would be.
      if (error == EAGAIN || error == EWOULDBLOCK) {
        pollfd output{STDOUT_FILENO, POLLOUT, 0};
        if (::poll(&output, 1, -1) >= 0) continue;
        error = errno;
      }
      // An interrupted write is tried again: a print statement is always
      // written whole, and the run acts on an abort at its next step.
      if (error == EINTR) continue;
      failed(error);
      return;
    }
    if (written == 0) {
      failed(0);
      return;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace rollcall
