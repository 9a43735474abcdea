#pragma once

#include "platform/host_directory.h"

namespace rollcall {

// Whether `a` and `b` are one file. On one device the inode decides. A
// stacking file system passes the inode number, the size and the times of
// the file below through unchanged but shows its own device, so across
// devices, when either side is stacked, the same inode number, file kind
// and rights, size, and modification and change times to the nanosecond
// make them one file: the change time cannot be set by any program, and
// another file with all of these equal is as good as the same one. Where
// the inode number may come with the name (FUSE), on one device the kind,
// rights, size and times decide alone.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

}  // namespace rollcall
