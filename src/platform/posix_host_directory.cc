#include "platform/posix_host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/abort_signal.h"
#include "platform/device_sink.h"
#include "platform/disk_file_sink.h"
#include "platform/file_descriptor.h"
#include "platform/file_status.h"
#include "platform/posix_file.h"
#include "platform/printer_command.h"
#include "platform/printer_command_sink.h"
#include "platform/run_error.h"
#include "platform/standard_output_sink.h"
#include "platform/throw_host_error.h"

namespace rollcall {
namespace {

// Every opening: no controlling terminal taken, nothing handed to a printer
// command, and no wait on a pipe that has no other end.
constexpr int kOpenFlags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
constexpr mode_t kNewFileMode = 0666;  // less the umask

class PosixHeldFolder : public HeldFolder {
 public:
  explicit PosixHeldFolder(FileDescriptor fd) : fd_(std::move(fd)) {}
  int get() const { return fd_.get(); }

 private:
  FileDescriptor fd_;
};

// The descriptor a place's path is relative to.
int At(const HostPlace& place) {
  if (place.folder == nullptr) return AT_FDCWD;
  return static_cast<const PosixHeldFolder*>(place.folder)->get();
}

int OpenAt(const HostPlace& place, int flags) {
  return RetryInterrupted([&] {
    return ::openat(At(place), place.path.c_str(), flags | kOpenFlags,
                    kNewFileMode);
  });
}

// An opening (or a read of a listing) that gives a pointer, run again
// while it fails with EINTR.
template <class Open>
auto RetryInterruptedOpening(Open&& open) -> decltype(open()) {
  for (;;) {
    auto opened = open();
    if (opened != nullptr || errno != EINTR) return opened;
    LookForAbort();
  }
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

// A board file that grants writing alone. It was always opened and then
// failed at its first read; it still fails so, without being opened for
// writing.
class WriteOnlyFile : public RandomAccessFile {
 public:
  explicit WriteOnlyFile(std::int64_t length) : length_(length) {}
  std::int64_t length() override { return length_; }
  void readAt(std::int64_t, std::span<char>) override {
    ThrowHostError(HostOperation::kReadFile, EBADF);
  }

 private:
  std::int64_t length_;
};

// Board files are plain files; a directory, a pipe or a device in their
// place cannot be read as one.
std::unique_ptr<RandomAccessFile> BoardFile(FileDescriptor owned) {
  const int fd = owned.get();
  struct stat status;
  if (RetryInterrupted([&] { return ::fstat(fd, &status); }) != 0) {
    ThrowHostError(HostOperation::kOpenFile, errno);
  }
  if (!S_ISREG(status.st_mode)) {
    ThrowHostError(HostOperation::kOpenFile, EISDIR);
  }
  SetNonBlocking(fd, false, HostOperation::kReadFile);
  return std::make_unique<PosixFile>(std::move(owned));
}

}  // namespace

std::optional<FileIdentity> IdentityOfOpen(int fd) {
  struct stat status;
  if (RetryInterrupted([&] { return ::fstat(fd, &status); }) != 0) {
    return std::nullopt;
  }
  FileIdentity identity;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  identity.mode = status.st_mode;
  identity.size = status.st_size;
  identity.modifiedSeconds = status.st_mtim.tv_sec;
  identity.modifiedNanoseconds = status.st_mtim.tv_nsec;
  identity.changedSeconds = status.st_ctim.tv_sec;
  identity.changedNanoseconds = status.st_ctim.tv_nsec;
  struct statfs fileSystem;
  const bool known =
      RetryInterrupted([&] { return ::fstatfs(fd, &fileSystem); }) == 0;
  identity.stacked = known && fileSystem.f_type == OVERLAYFS_SUPER_MAGIC;
  identity.inodePerName = known && fileSystem.f_type == FUSE_SUPER_MAGIC;
  return identity;
}

HostEntry PosixHostDirectory::entry(const HostPlace& place) {
  struct stat status;
  if (RetryInterrupted([&] {
        return ::fstatat(At(place), place.path.c_str(), &status,
                         AT_SYMLINK_NOFOLLOW);
      }) == 0) {
    return HostEntry::kPresent;
  }
  // ENOENT alone means it is not there; any other fault (no right to look,
  // a name too long, the disk) is reported as it is.
  const int error = errno;
  if (error == ENOTDIR) return HostEntry::kNotAFolder;
  if (error != ENOENT) {
    ThrowHostError(HostOperation::kReadFolder, error, place.path);
  }
  return HostEntry::kMissing;
}

std::vector<std::string> PosixHostDirectory::list(const HostPlace& place) {
  DIR* listing = nullptr;
  if (place.folder == nullptr) {
    listing =
        RetryInterruptedOpening([&] { return ::opendir(place.path.c_str()); });
  } else {
    // A listing of its own: the held descriptor keeps its place untouched.
    const int fd = RetryInterrupted([&] {
      return ::openat(At(place), place.path.c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (fd < 0) ThrowHostError(HostOperation::kReadFolder, errno, place.path);
    listing = ::fdopendir(fd);
    if (listing == nullptr) {
      const int error = errno;
      ::close(fd);
      ThrowHostError(HostOperation::kReadFolder, error, place.path);
    }
  }
  if (listing == nullptr) {
    ThrowHostError(HostOperation::kReadFolder, errno, place.path);
  }
  const Listing owned(listing);
  std::vector<std::string> names;
  for (;;) {
    const dirent* entry = RetryInterruptedOpening([&] {
      errno = 0;
      return ::readdir(listing);
    });
    if (entry == nullptr) break;
    names.emplace_back(entry->d_name);
  }
  // A listing that breaks off is the fault it reports, not the end.
  if (errno != 0) ThrowHostError(HostOperation::kReadFolder, errno, place.path);
  return names;
}

std::optional<FileIdentity> PosixHostDirectory::identity(
    const HostPlace& place) {
  // Opened only as a place: the status and the file system are those of one
  // file, and nothing of a device or a pipe is set going.
  const int fd = RetryInterrupted([&] {
    return ::openat(At(place), place.path.c_str(), O_PATH | O_CLOEXEC);
  });
  if (fd < 0) return std::nullopt;
  FileDescriptor owned(fd);
  return IdentityOfOpen(fd);
}

std::unique_ptr<HeldFolder> PosixHostDirectory::holdFolder(
    const std::string& path) {
  const int fd = RetryInterrupted(
      [&] { return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) ThrowHostError(HostOperation::kReadFolder, errno, path);
  return std::make_unique<PosixHeldFolder>(FileDescriptor(fd));
}

OpenedBoardFile PosixHostDirectory::openBoardFile(const HostPlace& place,
                                                  BoardFileOpening how) {
  int fd = -1;
  if (how.create) {
    fd = OpenAt(place, O_RDONLY | O_CREAT);
    if (fd < 0) ThrowHostError(HostOperation::kCreateFile, errno, place.path);
  } else {
    fd = OpenAt(place, O_RDONLY);
    if (fd < 0) {
      const int error = errno;
      struct stat status;
      if (how.keepWriteOnly && error == EACCES &&
          RetryInterrupted([&] {
            return ::fstatat(At(place), place.path.c_str(), &status, 0);
          }) == 0 &&
          S_ISREG(status.st_mode) &&
          ::faccessat(At(place), place.path.c_str(), W_OK, AT_EACCESS) == 0) {
        return {std::make_unique<WriteOnlyFile>(std::int64_t{status.st_size}),
                std::nullopt};
      }
      ThrowHostError(HostOperation::kOpenFile, error, place.path);
    }
  }
  FileDescriptor owned(fd);
  OpenedBoardFile opened;
  if (how.identify) opened.identity = IdentityOfOpen(fd);
  opened.file = BoardFile(std::move(owned));
  return opened;
}

std::unique_ptr<RandomAccessFile> PosixHostDirectory::openReadOnly(
    const std::string& path) {
  const int fd = RetryInterrupted([&] {
    return ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  });
  if (fd < 0) throw RunError(HostFileMessage(path, errno));
  FileDescriptor owned(fd);
  struct stat status;
  if (RetryInterrupted([&] { return ::fstat(fd, &status); }) != 0) {
    throw RunError(HostFileMessage(path, errno));
  }
  if (S_ISDIR(status.st_mode)) throw RunError(HostFileMessage(path, EISDIR));
  if (!S_ISREG(status.st_mode)) {
    throw RunError(path + ": not a regular file");
  }
  // Flags guessed from a failed read would turn on modes nobody asked for.
  const int flags = RetryInterrupted([&] { return ::fcntl(fd, F_GETFL); });
  if (flags < 0 || RetryInterrupted([&] {
                     return ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
                   }) != 0) {
    throw RunError(HostFileMessage(path, errno));
  }
  return std::make_unique<PosixFile>(std::move(owned));
}

std::unique_ptr<ByteSink> PosixHostDirectory::openOutput(
    const HostPlace& place, std::chrono::milliseconds deviceTimeout,
    const OpenedFileCheck& check) {
  const int fd = OpenAt(place, O_WRONLY | O_CREAT);
  if (fd < 0) ThrowHostError(HostOperation::kOpenOutput, errno, place.path);
  FileDescriptor owned(fd);
  check([fd] { return IdentityOfOpen(fd); });
  struct stat status;
  if (RetryInterrupted([&] { return ::fstat(fd, &status); }) != 0) {
    ThrowHostError(HostOperation::kOpenOutput, errno, place.path);
  }
  if (S_ISREG(status.st_mode)) {
    if (RetryInterrupted([&] { return ::ftruncate(fd, 0); }) != 0) {
      ThrowHostError(HostOperation::kOpenOutput, errno, place.path);
    }
    SetNonBlocking(fd, false, HostOperation::kWriteFile);
    return std::make_unique<DiskFileSink>(std::move(owned));
  }
  // A character device or a pipe named through a drive: written like the
  // printer, with the same bounded wait.
  return std::make_unique<DeviceSink>(std::move(owned), deviceTimeout);
}

std::unique_ptr<ByteSink> PosixHostDirectory::openPrinterPath(
    const std::string& path, std::chrono::milliseconds deviceTimeout,
    const OpenedFileCheck& check) {
  // Non-blocking, so that neither the opening nor a stalled printer can
  // hold the run.
  const int fd = RetryInterrupted([&] {
    return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  });
  if (fd < 0) ThrowHostError(HostOperation::kOpenPrinter, errno, path);
  FileDescriptor owned(fd);
  check([fd] { return IdentityOfOpen(fd); });
  // What it is must be known: a regular file taken for a device would keep
  // the bytes of an earlier run behind the report.
  struct stat status;
  if (RetryInterrupted([&] { return ::fstat(fd, &status); }) != 0) {
    ThrowHostError(HostOperation::kOpenPrinter, errno, path);
  }
  if (S_ISREG(status.st_mode) &&
      RetryInterrupted([&] { return ::ftruncate(fd, 0); }) != 0) {
    ThrowHostError(HostOperation::kOpenPrinter, errno, path);
  }
  return std::make_unique<DeviceSink>(std::move(owned), deviceTimeout);
}

std::unique_ptr<ByteSink> PosixHostDirectory::startPrinterCommand(
    const std::string& command, std::chrono::milliseconds deviceTimeout) {
  return std::make_unique<PrinterCommandSink>(StartPrinterCommand(command),
                                              deviceTimeout);
}

std::optional<FileIdentity> PosixHostDirectory::standardOutputIdentity() {
  return IdentityOfOpen(STDOUT_FILENO);
}

std::optional<FileIdentity> PosixHostDirectory::standardErrorIdentity() {
  return IdentityOfOpen(STDERR_FILENO);
}

std::unique_ptr<ByteSink> PosixHostDirectory::openStandardOutput() {
  return std::make_unique<StandardOutputSink>(
      StandardOutputSink::Failures::kReported);
}

}  // namespace rollcall
