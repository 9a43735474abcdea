#include "platform/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

std::string Join(const std::string& directory, std::string_view part) {
  std::string path = directory;
  if (!path.ends_with('/')) path += '/';
  path += part;
  return path;
}

// The entry of `directory` that matches `part` but for ASCII case, the
// first in byte order; nullopt when there is none or the directory cannot
// be listed.
std::optional<std::string> FindIgnoringCase(const std::string& directory,
                                            std::string_view part) {
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view candidate = entry->d_name;
    if (EqualsIgnoringAsciiCase(candidate, part) &&
        (!found || candidate < *found)) {
      found = std::string(candidate);
    }
  }
  ::closedir(listing);
  return found;
}

// The host path of `part` in `directory`, and whether it is there.
HostPath FindPart(const std::string& directory, std::string_view part) {
  std::string exact = Join(directory, part);
  struct stat status;
  if (::lstat(exact.c_str(), &status) == 0) return {exact, true};
  if (errno == ENOTDIR) throw RunError("Path not found");
  // Any other fault (no right to look, a name too long) is left for the
  // opening to report.
  if (errno != ENOENT) return {exact, true};
  if (std::optional<std::string> found = FindIgnoringCase(directory, part)) {
    return {Join(directory, *found), true};
  }
  return {exact, false};
}

}  // namespace

HostPath FindHostPath(const DosName& name, const std::string& start) {
  std::string directory = start;
  for (const std::string& part : name.directories) {
    HostPath found = FindPart(directory, part);
    if (!found.exists) throw RunError("Path not found");
    directory = std::move(found.path);
  }
  return FindPart(directory, name.fileName);
}

}  // namespace rollcall
