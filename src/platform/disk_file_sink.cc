#include "platform/disk_file_sink.h"

#include <unistd.h>

#include <cerrno>

#include "platform/host_error.h"

namespace rollcall {

void DiskFileSink::write(std::string_view bytes) {
  if (!fd_.isOpen()) ThrowHostError(HostOperation::kWriteFile, EBADF);
  while (!bytes.empty()) {
    const ssize_t written = RetryInterrupted(
        [&] { return ::write(fd_.get(), bytes.data(), bytes.size()); });
    if (written < 0) ThrowHostError(HostOperation::kWriteFile, errno);
    // A disk file that takes part of a write is full; the next write tells
    // why. One that takes nothing at all is full too.
    if (written == 0) ThrowHostError(HostOperation::kWriteFile, ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void DiskFileSink::close() {
  if (const int error = fd_.close(); error != 0) {
    ThrowHostError(HostOperation::kWriteFile, error);
  }
}

}  // namespace rollcall
