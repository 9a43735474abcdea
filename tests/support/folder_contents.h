#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rollcall::testing {

// Everything under `dir` by its path below it: a file's bytes, a link's
// target as "(link to TARGET)", "(folder)", and "(other)" for a device, a
// pipe or a socket (never opened). Two snapshots compare equal when a run
// created, changed and removed nothing there.
std::map<std::string, std::string> FolderSnapshot(
    const std::filesystem::path& dir);

// The names in `dir`, not below it, sorted.
std::vector<std::string> SortedNames(const std::filesystem::path& dir);

}  // namespace rollcall::testing
