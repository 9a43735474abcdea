#include "platform/board_folder.h"

#include <fcntl.h>

#include "platform/dos_name.h"
#include "platform/host_error.h"

namespace rollcall {

BoardFolder BoardFolder::Find(std::string_view name,
                              const EnvironmentLookup& environment) {
  BoardFolder found;
  try {
    CheckDosName(name);
    if (DeviceOfName(name) != DosDevice::kNone) return found;
    const DosName parts = SplitDosName(name);
    if (parts.fileName.empty()) throw RunError("Bad file name");
    const std::string directory =
        FindHostFolder(parts, StartDirectory(parts, environment));
    // Held as a place only: a folder that grants searching alone still
    // leads to its files, as it did when looked up by path.
    const int fd = RetryInterrupted([&] {
      return ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    });
    if (fd < 0) ThrowHostError(HostOperation::kReadFolder, errno);
    found.folder_ = FileDescriptor(fd);
    found.fileName_ = parts.fileName;
  } catch (const RunError& error) {
    found.failure_ = error;
  }
  found.name_ = std::string(name);
  return found;
}

HostPath BoardFolder::findFile() const {
  if (failure_) throw RunError(*failure_);
  return FindInFolder(folder_.get(), fileName_);
}

std::optional<GuardedFile> BoardFolder::guarded() const {
  if (failure_) return std::nullopt;
  const HostPath file = findFile();
  return GuardedFileIn(folder_.get(), file.path, file.exists);
}

}  // namespace rollcall
