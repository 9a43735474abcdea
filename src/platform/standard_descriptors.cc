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

}  // namespace rollcall
