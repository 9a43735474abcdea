/*
 * Turns a DOS file name into a host path and opens it for reading, raising failures as RunError.
 * The name is checked and tested for a device first, then searched for on the host. The descriptor
 * it leads to must prove to be a regular file before a PosixFile takes it over.
 */
#include "platform/read_only_board.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_name.h"
#include "platform/file_descriptor.h"
#include "platform/null_device.h"
#include "platform/posix_file.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

// The name as a host path under `home`, for messages about a name that
// could not be followed to its end.
std::string ShownPath(std::string_view name, const std::string& home) {
  std::string shown(name);
  for (char& c : shown) {
    if (c == '\\') c = '/';
  }
  // With home `/srv`, the name `DATA\A.DAT` is shown as `/srv/DATA/A.DAT`; a name that starts at
  // the root is shown without home.
  if (shown.starts_with('/')) return shown;
  return home.ends_with('/') ? home + shown : home + "/" + shown;
}

}  // namespace

std::string HostFileMessage(const std::string& path, int errorNumber) {
  return path + ": " + std::strerror(errorNumber);
}

ReadOnlyBoardFile OpenBoardFileReadOnly(std::string_view name,
                                        const std::string& home,
                                        const EnvironmentLookup& environment) {
  HostPath found;
  try {
    CheckDosName(name);
    // NUL is answered before the name is split, so no host path is searched for or opened.
    if (DeviceOfName(name) == DosDevice::kNull) {
      return {std::make_unique<EmptyFile>(), {std::string(name), true}};
    }
    if (DeviceOfName(name) != DosDevice::kNone) {
      throw RunError(HostFileMessage(ShownPath(name, home), ENODEV));
    }
    const DosName parts = SplitDosName(name);
    if (parts.fileName.empty()) {
      throw RunError(HostFileMessage(ShownPath(name, home), EISDIR));
    }
    const std::string start = parts.drive == 0 && !parts.fromRoot
                                  ? home
                                  : StartDirectory(parts, environment);
    found = FindHostPath(parts, start);
  } catch (const RunError& error) {
    const std::string reason = error.what();
    // A message holding ": " already names its path, as the two thrown above do; wrapping it again
    // would show a path twice.
    if (reason.find(": ") != std::string::npos) throw;
    // A directory on the way that is not there.
    if (reason == "Path not found") {
      throw RunError(HostFileMessage(ShownPath(name, home), ENOENT));
    }
    throw RunError(ShownPath(name, home) + ": " + reason);
  }
  if (!found.exists) throw RunError(HostFileMessage(found.path, ENOENT));
  const int fd = RetryInterrupted([&] {
    // With O_NONBLOCK, opening a FIFO that has no writer returns at once instead of hanging before
    // the type check below can turn it down. The flag is cleared again once the file is known to
    // be regular.
    return ::open(found.path.c_str(),
                  O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  });
  if (fd < 0) throw RunError(HostFileMessage(found.path, errno));
  FileDescriptor owned(fd);
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    throw RunError(HostFileMessage(found.path, errno));
  }
  if (S_ISDIR(status.st_mode)) {
    throw RunError(HostFileMessage(found.path, EISDIR));
  }
  if (!S_ISREG(status.st_mode)) {
    throw RunError(found.path + ": not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {std::make_unique<PosixFile>(std::move(owned)), std::move(found)};
}

}  // namespace rollcall
