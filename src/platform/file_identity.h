#pragma once

#include <sys/stat.h>

#include <optional>

namespace rollcall {

// What tells one file of the host from another, as the board-file guard
// compares them.
struct FileIdentity {
  struct stat status;
  // The file is seen through a stacking file system (an overlay), which
  // shows the file of a layer below under a device number of its own.
  bool stacked = false;
};

// The file `name` leads to in the folder open on `folder` (AT_FDCWD: the
// working directory), links followed; nullopt when there is none or it
// cannot be looked at.
std::optional<FileIdentity> IdentityAt(int folder, const char* name);

// The file open on `fd`; nullopt when it cannot be looked at.
std::optional<FileIdentity> IdentityOfOpen(int fd);

// Whether `a` and `b` are one file. On one device the inode decides. A
// stacking file system passes the inode number, the size and the times of
// the file below through unchanged but shows its own device, so across
// devices, when either side is stacked, the same inode number, file kind
// and rights, size, and modification and change times to the nanosecond
// make them one file: the change time cannot be set by any program, and
// another file with all of these equal is as good as the same one.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

}  // namespace rollcall
