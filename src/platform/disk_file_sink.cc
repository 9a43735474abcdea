#include "platform/disk_file_sink.h"

#include <unistd.h>

#include <cerrno>

#include "platform/throw_host_error.h"

namespace rollcall {

void DiskFileSink::write(std::string_view bytes) {
  if (!fd_.isOpen()) ThrowHostError(HostOperation::kWriteFile, EBADF);
  if (bytes.empty()) return;
  // Nearly every write, a report block, is taken whole at the first try.
  const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
  if (written == static_cast<ssize_t>(bytes.size())) [[likely]] {
    return;
  }
  writeRest(bytes, written);
}

void DiskFileSink::writeRest(std::string_view bytes, ssize_t written) {
  for (;;) {
    if (written < 0 && errno == EINTR) {
      LookForAbort();
    } else {
      if (written < 0) ThrowHostError(HostOperation::kWriteFile, errno);
      // A disk file that takes part of a write is full; the next write
      // tells why. One that takes nothing at all is full too.
      if (written == 0) ThrowHostError(HostOperation::kWriteFile, ENOSPC);
      bytes.remove_prefix(static_cast<std::size_t>(written));
      if (bytes.empty()) return;
    }
    written = ::write(fd_.get(), bytes.data(), bytes.size());
  }
}

void DiskFileSink::close() {
  if (const int error = fd_.close(); error != 0) {
    ThrowHostError(HostOperation::kWriteFile, error);
  }
}

}  // namespace rollcall
