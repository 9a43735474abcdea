#pragma once

#include <string>
#include <string_view>

#include "dos/dos_name.h"
#include "platform/host_directory.h"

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
// is missing, and the host's own message (HostOperation::kReadFolder) when
// a folder on the way cannot be looked into or listed: a folder that cannot
// be read is never taken for one without the name. REQUIRES: `name` has a
// file name.
HostPath FindHostPath(HostDirectory& host, const DosName& name,
                      const std::string& start);

// The host path of the directory that holds the file of `name`, found as
// FindHostPath finds it; `start` when the name has no directories.
std::string FindHostFolder(HostDirectory& host, const DosName& name,
                           const std::string& start);

// The entry for `part` in the held folder `folder`, found as FindHostPath
// finds a part: `path` is the entry's name in that folder.
HostPath FindInFolder(HostDirectory& host, const HeldFolder& folder,
                      std::string_view part);

}  // namespace rollcall
