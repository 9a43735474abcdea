/*
 * Changes a descriptor's blocking mode by reading its status flags, altering one bit and writing
 * them back only if that changed anything.
 */
#include "platform/file_status.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/file_descriptor.h"

namespace rollcall {

void SetNonBlocking(int fd, bool nonBlocking, HostOperation operation) {
  const int flags = RetryInterrupted([&] { return ::fcntl(fd, F_GETFL); });
  if (flags < 0) ThrowHostError(operation, errno);
  const int wanted = nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
  if (wanted == flags) return;
  // The flags belong to the open file description, so duplicates of `fd` change mode too.
  if (RetryInterrupted([&] { return ::fcntl(fd, F_SETFL, wanted); }) != 0) {
    ThrowHostError(operation, errno);
  }
}

}  // namespace rollcall
