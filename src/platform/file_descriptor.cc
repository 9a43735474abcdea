#include "platform/file_descriptor.h"

#include <unistd.h>

namespace rollcall {

int FileDescriptor::close() {
  if (fd_ < 0) return 0;
  // Not retried on EINTR: the descriptor is gone whatever close reports.
  const int result = ::close(std::exchange(fd_, -1));
  return (result == 0 || errno == EINTR) ? 0 : errno;
}

}  // namespace rollcall
