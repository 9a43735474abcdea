/*
 * Fills standard descriptors that are closed at the start with /dev/null, so that a file opened
 * later cannot land on 0, 1 or 2, and writes text whole to a descriptor.
 */
#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace rollcall {

void OpenClosedStandardDescriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    int flags;
    do {
      flags = ::fcntl(fd, F_GETFD);
    } while (flags == -1 && errno == EINTR);
    if (flags != -1 || errno != EBADF) continue;
    // The lowest free descriptor is `fd` itself, the lower ones being open.
    const int opened =
        ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// Returns 0 or an errno value; after 3 of 10 bytes the loop goes on with the other 7.
int WriteWhole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace rollcall
