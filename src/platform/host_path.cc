#include "platform/host_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/file_descriptor.h"
#include "platform/host_error.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

std::string Join(const std::string& directory, std::string_view part) {
  std::string path = directory;
  if (!path.ends_with('/')) path += '/';
  path += part;
  return path;
}

// Closes the listing whatever happens.
class Listing {
 public:
  explicit Listing(DIR* listing) : listing_(listing) {}
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;
  ~Listing() { ::closedir(listing_); }
  DIR* get() const { return listing_; }

 private:
  DIR* listing_;
};

// The entry of `listing` that matches `part` but for ASCII case, the first
// in byte order; nullopt when there is none. A listing that breaks off is
// the fault it reports, not the end of the folder.
std::optional<std::string> FindIgnoringCase(DIR* listing,
                                            std::string_view part) {
  if (listing == nullptr) ThrowHostError(HostOperation::kReadFolder, errno);
  const Listing owned(listing);
  std::optional<std::string> found;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    std::string_view candidate = entry->d_name;
    if (EqualsIgnoringAsciiCase(candidate, part) &&
        (!found || candidate < *found)) {
      found = std::string(candidate);
    }
  }
  if (errno != 0) ThrowHostError(HostOperation::kReadFolder, errno);
  return found;
}

// Whether `part` in the folder `at` (a descriptor, or AT_FDCWD with a path)
// is there by exactly its name. ENOENT alone means it is not; a file where
// a folder was to be is a path that leads nowhere; any other fault (no
// right to look, a name too long, the disk) is reported as it is.
bool ExactEntryExists(int at, const std::string& name) {
  struct stat status;
  if (::fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    return true;
  }
  const int error = errno;
  if (error == ENOTDIR) throw RunError("Path not found");
  if (error != ENOENT) ThrowHostError(HostOperation::kReadFolder, error);
  return false;
}

// The host path of `part` in `directory`, and whether it is there.
HostPath FindPart(const std::string& directory, std::string_view part) {
  std::string exact = Join(directory, part);
  if (ExactEntryExists(AT_FDCWD, exact)) return {exact, true};
  if (std::optional<std::string> found =
          FindIgnoringCase(::opendir(directory.c_str()), part)) {
    return {Join(directory, *found), true};
  }
  return {exact, false};
}

}  // namespace

std::string FindHostFolder(const DosName& name, const std::string& start) {
  std::string directory = start;
  for (const std::string& part : name.directories) {
    HostPath found = FindPart(directory, part);
    if (!found.exists) throw RunError("Path not found");
    directory = std::move(found.path);
  }
  return directory;
}

HostPath FindHostPath(const DosName& name, const std::string& start) {
  return FindPart(FindHostFolder(name, start), name.fileName);
}

HostPath FindInFolder(int folder, std::string_view part) {
  std::string exact(part);
  if (ExactEntryExists(folder, exact)) return {exact, true};
  // A listing of its own: the held descriptor keeps its place untouched.
  const int fd = RetryInterrupted([&] {
    return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  });
  if (fd < 0) ThrowHostError(HostOperation::kReadFolder, errno);
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    const int error = errno;
    ::close(fd);
    ThrowHostError(HostOperation::kReadFolder, error);
  }
  if (std::optional<std::string> found = FindIgnoringCase(listing, part)) {
    return {*found, true};
  }
  return {exact, false};
}

}  // namespace rollcall
