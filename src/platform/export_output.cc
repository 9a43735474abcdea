#include "platform/export_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/posix_host_directory.h"
#include "platform/run_error.h"
#include "platform/throw_host_error.h"

namespace rollcall {
namespace {

// Linux follows at most 40 links in one path; so does the output's name.
constexpr int kMostLinks = 40;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The descriptor that a name of the host's descriptor folders stands for:
// opening one opens again what the descriptor is open on, which for a
// pipe or a file opened for appending is not the same.
std::optional<int> DescriptorAlias(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view folder :
       {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
    if (!path.starts_with(folder)) continue;
    const std::string_view digits =
        std::string_view(path).substr(folder.size());
    int fd = -1;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    if (error == std::errc() && end == digits.data() + digits.size() &&
        !digits.empty() && fd >= 0) {
      return fd;
    }
  }
  return std::nullopt;
}

// The path `path` leads to once every link at its end is followed; a link
// that names nothing leads to the name it holds. Links on the way to the
// last part are left to the folder's opening.
std::string FollowLinks(const std::string& shown, std::string path) {
  for (int links = 0;; ++links) {
    if (DescriptorAlias(path)) return path;
    struct stat status;
    if (RetryInterrupted([&] { return ::lstat(path.c_str(), &status); }) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return path;
      throw RunError(HostFileMessage(shown, errno));
    }
    if (!S_ISLNK(status.st_mode)) return path;
    if (links == kMostLinks) throw RunError(HostFileMessage(shown, ELOOP));
    std::vector<char> target(static_cast<std::size_t>(status.st_size) + 2);
    const ssize_t length =
        ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) throw RunError(HostFileMessage(shown, errno));
    // A link that grew since it was measured is read again.
    if (static_cast<std::size_t>(length) == target.size()) continue;
    const std::string text(target.data(), static_cast<std::size_t>(length));
    if (text.starts_with('/')) {
      path = text;
    } else {
      path = FolderOf(path);
      path += '/';
      path += text;
    }
  }
}

// The mode of a new file that replaces nothing: what the umask leaves of
// 0666.
mode_t FreshFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A file system that keeps no Unix modes (FAT) answers so when asked to
// set one; the file is written without it.
bool KeepsNoModes(int error) {
  return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

// A folder that has no way to be synced by itself: its names reach the
// disk as the file system keeps them.
bool SyncsNoFolders(int error) { return error == EINVAL || error == ENOSYS; }

// Six letters that no other run picks at the same moment.
std::string HiddenSuffix() {
  static std::uint64_t counter = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t seed = static_cast<std::uint64_t>(now.tv_nsec) ^
                       (static_cast<std::uint64_t>(::getpid()) << 20) ^
                       (++counter * 0x9E3779B97F4A7C15ULL);
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix +=
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[seed %
                                                                         62];
    seed = seed / 62 + static_cast<std::uint64_t>(now.tv_sec) * (i + 1);
  }
  return suffix;
}

std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

int OpenFollowingWriterPath(const char* path, int flags, int mode) {
  if (std::string_view(path).starts_with("/proc/self/fd/")) {
    flags &= ~O_NOFOLLOW;
  }
  return ::open(path, flags, static_cast<mode_t>(mode));
}

int FstatRetrying(int fd, struct stat* status) {
  return RetryInterrupted([&] { return ::fstat(fd, status); });
}

ExportOutput ExportOutput::StandardOutput(const std::string& name,
                                          const OpenedFileCheck& check) {
  check([] { return IdentityOfOpen(STDOUT_FILENO); });
  ExportOutput output;
  output.writeFd_ = STDOUT_FILENO;
  output.name_ = name;
  return output;
}

ExportOutput ExportOutput::File(const std::string& path, PlaceCheck check,
                                const OpenedFileCheck& opened) {
  ExportOutput output;
  output.name_ = path;
  const std::string target = FollowLinks(path, path);
  if (const std::optional<int> fd = DescriptorAlias(target)) {
    if (RetryInterrupted([&] { return ::fcntl(*fd, F_GETFD); }) < 0) {
      throw RunError(HostFileMessage(path, EBADF));
    }
    opened([fd] { return IdentityOfOpen(*fd); });
    output.writeFd_ = *fd;
    return output;
  }
  output.baseName_ = BaseOf(target);
  if (output.baseName_.empty() || output.baseName_ == "." ||
      output.baseName_ == "..") {
    throw RunError(HostFileMessage(path, EISDIR));
  }
  output.folderPath_ = FolderOf(target);
  const int folder = RetryInterrupted([&] {
    return ::open(output.folderPath_.c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  });
  if (folder < 0) throw RunError(HostFileMessage(path, errno));
  output.folder_ = FileDescriptor(folder);
  // Only a name that is not there is free to be taken: a file whose status
  // cannot be read may be a device, which a rename would replace.
  struct stat status;
  const bool exists = RetryInterrupted([&] {
                        return ::fstatat(folder, output.baseName_.c_str(),
                                         &status, AT_SYMLINK_NOFOLLOW);
                      }) == 0;
  if (!exists && errno != ENOENT) throw RunError(HostFileMessage(path, errno));
  // A link put there since it was followed would be replaced, not written
  // through.
  if (exists && S_ISLNK(status.st_mode)) {
    throw RunError(HostFileMessage(path, ELOOP));
  }
  if (exists && S_ISDIR(status.st_mode)) {
    throw RunError(HostFileMessage(path, EISDIR));
  }
  if (exists && !S_ISREG(status.st_mode)) {
    // A device or a pipe cannot be replaced; it takes the bytes itself.
    const int fd = RetryInterrupted([&] {
      return ::openat(folder, output.baseName_.c_str(),
                      O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    });
    if (fd < 0) throw RunError(HostFileMessage(path, errno));
    output.fd_ = FileDescriptor(fd);
    opened([fd] { return IdentityOfOpen(fd); });
    output.writeFd_ = fd;
    output.folder_ = FileDescriptor();
    return output;
  }
  const OutputPlace place = output.placeNow();
  check(place);
  output.check_ = std::move(check);
  // Unnamed, the new file is gone with the last descriptor, however the
  // run ends.
  const int fd = RetryInterrupted([&] {
    return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  });
  if (fd >= 0) {
    output.fd_ = FileDescriptor(fd);
    output.writeFd_ = fd;
    output.unnamed_ = true;
    return output;
  }
  // EISDIR: a kernel that knows no O_TMPFILE takes it for O_DIRECTORY.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL &&
      errno != ENOSYS) {
    throw RunError(HostFileMessage(path, errno));
  }
  output.makeNamedFile();
  return output;
}

void ExportOutput::makeNamedFile() {
  // The name is in place before the file is made, so that nothing that
  // fails after (an allocation included) leaves the file behind.
  takeHiddenName([&](const std::string& name) {
    const int fd = RetryInterrupted([&] {
      return ::openat(folder_.get(), name.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
    if (fd < 0) return errno;
    fd_ = FileDescriptor(fd);
    writeFd_ = fd;
    unnamed_ = false;
    return 0;
  });
}

void ExportOutput::takeHiddenName(
    const std::function<int(const std::string&)>& make) {
  for (int attempt = 0;; ++attempt) {
    hiddenName_ = "." + baseName_ + "." + HiddenSuffix();
    const int error = make(hiddenName_);
    if (error == 0) return;
    if (error != EEXIST || attempt == 100) {
      hiddenName_.clear();
      throw RunError(HostFileMessage(name_, error));
    }
  }
}

ExportOutput::ExportOutput(ExportOutput&& other) noexcept
    : fd_(std::move(other.fd_)),
      writeFd_(std::exchange(other.writeFd_, -1)),
      name_(std::move(other.name_)),
      folder_(std::move(other.folder_)),
      folderPath_(std::move(other.folderPath_)),
      baseName_(std::move(other.baseName_)),
      hiddenName_(std::exchange(other.hiddenName_, std::string())),
      unnamed_(other.unnamed_),
      check_(std::move(other.check_)),
      committed_(other.committed_) {}

ExportOutput::~ExportOutput() {
  if (!hiddenName_.empty() && !committed_ && folder_.isOpen()) {
    ::unlinkat(folder_.get(), hiddenName_.c_str(), 0);
  }
}

void ExportOutput::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // A signal that came between two writes has no write to cut short: a
    // pipe that is not read would hold the next one for good.
    LookForAbort();
    const ssize_t written = RetryInterrupted(
        [&] { return ::write(writeFd_, bytes.data(), bytes.size()); });
    if (written < 0) throw RunError(HostFileMessage(name_, errno));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string ExportOutput::writerPath() {
  if (!folder_.isOpen() || !fd_.isOpen()) return std::string();
  std::string path = ProcPathOf(fd_.get());
  if (::access(path.c_str(), F_OK) == 0) return path;
  if (unnamed_) makeNamedFile();
  return folderPath_ + "/" + hiddenName_;
}

OutputPlace ExportOutput::placeNow() const {
  OutputPlace place;
  const std::optional<FileIdentity> folder = IdentityOfOpen(folder_.get());
  if (!folder) throw RunError(HostFileMessage(name_, errno));
  place.folder = *folder;
  place.name = baseName_;
  const int fd = RetryInterrupted([&] {
    return ::openat(folder_.get(), baseName_.c_str(),
                    O_PATH | O_NOFOLLOW | O_CLOEXEC);
  });
  if (fd >= 0) {
    const FileDescriptor owned(fd);
    // A file that cannot be looked at cannot be checked.
    place.file = IdentityOfOpen(fd);
    if (!place.file) throw RunError(HostFileMessage(name_, errno));
  } else if (errno != ENOENT) {
    throw RunError(HostFileMessage(name_, errno));
  }
  return place;
}

void ExportOutput::nameNewFile() {
  const std::string proc = ProcPathOf(fd_.get());
  // Straight to the output's name when nothing is there: no moment with a
  // second name.
  const auto link = [&](const std::string& as) {
    if (::linkat(AT_FDCWD, proc.c_str(), folder_.get(), as.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    if (errno != ENOENT) return errno;
    // Without /proc, a privileged run links the descriptor itself.
    if (::linkat(fd_.get(), "", folder_.get(), as.c_str(), AT_EMPTY_PATH) ==
        0) {
      return 0;
    }
    return errno;
  };
  int error = link(baseName_);
  if (error == 0) {
    committed_ = true;
    return;
  }
  if (error != EEXIST) throw RunError(HostFileMessage(name_, error));
  takeHiddenName(link);
  LookForAbort();
  renameHiddenFile();
}

void ExportOutput::renameHiddenFile() {
  if (RetryInterrupted([&] {
        return ::renameat(folder_.get(), hiddenName_.c_str(), folder_.get(),
                          baseName_.c_str());
      }) != 0) {
    throw RunError(HostFileMessage(name_, errno));
  }
  committed_ = true;
}

void ExportOutput::commit() {
  if (!folder_.isOpen()) {
    if (fd_.isOpen()) {
      if (const int error = fd_.close(); error != 0) {
        throw RunError(HostFileMessage(name_, error));
      }
    }
    return;
  }
  LookForAbort();
  if (RetryInterrupted([&] { return ::fsync(writeFd_); }) != 0) {
    throw RunError(HostFileMessage(name_, errno));
  }
  // Links may have changed while the export ran; the place is looked at
  // in the folder held, which is where the name is given.
  const OutputPlace place = placeNow();
  check_(place);
  // The new file takes the mode of the one it replaces. Set only now, so
  // that a writer could open it again whatever that mode is.
  const mode_t mode = place.file ? place.file->mode & 07777 : FreshFileMode();
  if (::fchmod(writeFd_, mode) != 0 && !KeepsNoModes(errno)) {
    throw RunError(HostFileMessage(name_, errno));
  }
  LookForAbort();
  if (unnamed_) {
    nameNewFile();
  } else {
    renameHiddenFile();
  }
  // Once the file is in place the export has done its work; what is left
  // is that the name reach the disk.
  // The file was synced: a close can tell nothing more of its bytes.
  fd_.close();
  if (RetryInterrupted([&] { return ::fsync(folder_.get()); }) != 0 &&
      !SyncsNoFolders(errno)) {
    throw OutputNotOnDisk(HostFileMessage(name_, errno));
  }
}

}  // namespace rollcall
