#include "dos/board_folder.h"

#include "dos/dos_name.h"

namespace rollcall {

BoardFolder BoardFolder::Find(HostDirectory& host, std::string_view name,
                              const EnvironmentLookup& environment) {
  BoardFolder found;
  try {
    CheckDosName(name);
    if (DeviceOfName(name) != DosDevice::kNone) return found;
    const DosName parts = SplitDosName(name);
    if (parts.fileName.empty()) throw RunError("Bad file name");
    const std::string directory =
        FindHostFolder(host, parts, StartDirectory(parts, environment));
    // Held as a place only: a folder that grants searching alone still
    // leads to its files, as it did when looked up by path.
    found.folder_ = host.holdFolder(directory);
    found.fileName_ = parts.fileName;
  } catch (const RunError& error) {
    found.failure_ = error;
  }
  found.name_ = std::string(name);
  return found;
}

HostPath BoardFolder::findFile(HostDirectory& host) const {
  if (failure_) throw RunError(*failure_);
  return FindInFolder(host, *folder_, fileName_);
}

std::optional<GuardedFile> BoardFolder::guarded(HostDirectory& host) const {
  if (failure_) return std::nullopt;
  const HostPath file = findFile(host);
  return GuardedFileIn(host, *folder_, file.path, file.exists);
}

}  // namespace rollcall
