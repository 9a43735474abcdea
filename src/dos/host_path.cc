#include "dos/host_path.h"

#include <optional>

#include "bytes/ascii_case.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

std::string Join(const std::string& directory, std::string_view part) {
  if (directory.empty()) return std::string(part);
  std::string path = directory;
  if (!path.ends_with('/')) path += '/';
  path += part;
  return path;
}

// The entry of the folder that matches `part` but for ASCII case, the first
// in byte order; nullopt when there is none.
std::optional<std::string> FindIgnoringCase(
    const std::vector<std::string>& names, std::string_view part) {
  std::optional<std::string> found;
  for (const std::string& candidate : names) {
    if (EqualsIgnoringAsciiCase(candidate, part) &&
        (!found || candidate < *found)) {
      found = candidate;
    }
  }
  return found;
}

// Whether `place` is there by exactly its name. A file where a folder was
// to be is a path that leads nowhere.
bool ExactEntryExists(HostDirectory& host, const HostPlace& place) {
  switch (host.entry(place)) {
    case HostEntry::kPresent:
      return true;
    case HostEntry::kNotAFolder:
      throw RunError("Path not found");
    case HostEntry::kMissing:
      break;
  }
  return false;
}

// The host path of `part` in the folder `directory` (of `held`, or from the
// working directory; empty: the held folder itself), and whether it is
// there.
HostPath FindPart(HostDirectory& host, const HeldFolder* held,
                  const std::string& directory, std::string_view part) {
  std::string exact = Join(directory, part);
  if (ExactEntryExists(host, {held, exact})) return {exact, true};
  const std::vector<std::string> names =
      host.list({held, directory.empty() ? "." : directory});
  if (std::optional<std::string> found = FindIgnoringCase(names, part)) {
    return {Join(directory, *found), true};
  }
  return {exact, false};
}

}  // namespace

std::string FindHostFolder(HostDirectory& host, const DosName& name,
                           const std::string& start) {
  std::string directory = start;
  for (const std::string& part : name.directories) {
    HostPath found = FindPart(host, nullptr, directory, part);
    if (!found.exists) throw RunError("Path not found");
    directory = std::move(found.path);
  }
  return directory;
}

HostPath FindHostPath(HostDirectory& host, const DosName& name,
                      const std::string& start) {
  return FindPart(host, nullptr, FindHostFolder(host, name, start),
                  name.fileName);
}

HostPath FindInFolder(HostDirectory& host, const HeldFolder& folder,
                      std::string_view part) {
  return FindPart(host, &folder, "", part);
}

}  // namespace rollcall
