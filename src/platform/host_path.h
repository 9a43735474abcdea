#pragma once

#include <string>

#include "platform/dos_name.h"

namespace rollcall {

// A DOS name found on the host.
struct HostPath {
  std::string path;  // the host path to open
  bool exists;       // false: nothing of that name is there yet
};

// Finds every directory of `name` and then its file under the host
// directory `start`. A part that has no entry of exactly its name is
// matched to the entries that differ from it only in ASCII case, the first
// in byte order when several do; a missing file keeps the name as given, so
// that it is created so. Throws RunError "Path not found" when a directory
// is missing. Lists the directories it passes through. REQUIRES: `name`
// has a file name.
HostPath FindHostPath(const DosName& name, const std::string& start);

}  // namespace rollcall
