#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/host_path.h"
#include "platform/random_access_file.h"

namespace rollcall {

// A board file opened for reading alone, and where the host found it.
struct ReadOnlyBoardFile {
  std::unique_ptr<RandomAccessFile> file;
  HostPath path;
};

// Opens the board file of DOS name `name` for reading only; it is never
// created, emptied or written. The name is found as the board's own
// software finds it (`\` or `/`, drive letters through ROLLCALL_DRIVE_X,
// any ASCII case); a name without a drive or a leading separator starts at
// the host directory `home`. NUL holds no bytes. Throws RunError
// "PATH: reason", PATH the host path tried and the reason the host's own
// ("No such file or directory", ...).
ReadOnlyBoardFile OpenBoardFileReadOnly(std::string_view name,
                                        const std::string& home,
                                        const EnvironmentLookup& environment);

// "PATH: " followed by the host's text for `errorNumber`.
std::string HostFileMessage(const std::string& path, int errorNumber);

}  // namespace rollcall
