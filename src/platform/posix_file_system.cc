#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/board_file_guard.h"
#include "platform/device_sink.h"
#include "platform/disk_file_sink.h"
#include "platform/dos_name.h"
#include "platform/file_status.h"
#include "platform/host_error.h"
#include "platform/host_path.h"
#include "platform/null_device.h"
#include "platform/posix_file.h"
#include "platform/printer.h"
#include "platform/run_error.h"
#include "platform/standard_output_sink.h"

namespace rollcall {
namespace {

// Every opening: no controlling terminal taken, nothing handed to a printer
// command, and no wait on a pipe that has no other end.
constexpr int kOpenFlags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
constexpr mode_t kNewFileMode = 0666;  // less the umask

// A name as the host is to see it: a device, or a path.
struct Located {
  DosDevice device = DosDevice::kNone;
  HostPath path;
};

Located Locate(std::string_view name, const EnvironmentLookup& environment) {
  CheckDosName(name);
  if (const DosDevice device = DeviceOfName(name); device != DosDevice::kNone) {
    return {device, {}};
  }
  const DosName parts = SplitDosName(name);
  if (parts.fileName.empty()) throw RunError("Bad file name");
  const std::string start = StartDirectory(parts, environment);
  return {DosDevice::kNone, FindHostPath(parts, start)};
}

int OpenAt(int folder, const std::string& path, int flags) {
  return RetryInterrupted([&] {
    return ::openat(folder, path.c_str(), flags | kOpenFlags, kNewFileMode);
  });
}

int Open(const std::string& path, int flags) {
  return OpenAt(AT_FDCWD, path, flags);
}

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
std::unique_ptr<RandomAccessFile> BoardFile(int fd) {
  FileDescriptor owned(fd);
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    ThrowHostError(HostOperation::kOpenFile, errno);
  }
  if (!S_ISREG(status.st_mode)) {
    ThrowHostError(HostOperation::kOpenFile, EISDIR);
  }
  SetNonBlocking(fd, false, HostOperation::kReadFile);
  return std::make_unique<PosixFile>(std::move(owned));
}

// A board file named as a device: NUL holds nothing; the printer and the
// console cannot be read as files.
std::unique_ptr<RandomAccessFile> BoardDevice(DosDevice device) {
  switch (device) {
    case DosDevice::kNull:
      return std::make_unique<EmptyFile>();
    case DosDevice::kUnavailable:
      ThrowHostError(HostOperation::kOpenPrinter, ENODEV);
    default:
      ThrowHostError(HostOperation::kOpenFile, EACCES);
  }
}

// The user file, opened in its held folder as openRecords opens it.
std::unique_ptr<RandomAccessFile> OpenUserFile(const BoardFolder& folder) {
  const HostPath file = folder.findFile();
  if (!file.exists) {
    const int fd = OpenAt(folder.folder(), file.path, O_RDONLY | O_CREAT);
    if (fd < 0) ThrowHostError(HostOperation::kCreateFile, errno);
    return BoardFile(fd);
  }
  const int fd = OpenAt(folder.folder(), file.path, O_RDONLY);
  if (fd < 0) ThrowHostError(HostOperation::kOpenFile, errno);
  return BoardFile(fd);
}

}  // namespace

PosixFileSystem::PosixFileSystem(EnvironmentLookup environment)
    : environment_(std::move(environment)) {}

std::unique_ptr<RandomAccessFile> PosixFileSystem::openBytes(
    std::string_view name) {
  const Located located = Locate(name, environment_);
  if (located.device != DosDevice::kNone) return BoardDevice(located.device);
  const std::string& path = located.path.path;
  // The file the run reads, whatever its name leads to later.
  const auto opened = [&](int fd) {
    openedBytesName_ = std::string(name);
    openedBytes_ = IdentityOfOpen(fd);
    return BoardFile(fd);
  };
  // Read only: it is never written, and a link in its place must not lead
  // to a file opened for writing.
  if (!located.path.exists) {
    const int fd = Open(path, O_RDONLY | O_CREAT);
    if (fd < 0) ThrowHostError(HostOperation::kCreateFile, errno);
    return opened(fd);
  }
  const int fd = Open(path, O_RDONLY);
  if (fd >= 0) return opened(fd);
  const int error = errno;
  struct stat status;
  if (error == EACCES && ::stat(path.c_str(), &status) == 0 &&
      S_ISREG(status.st_mode) &&
      ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
    return std::make_unique<WriteOnlyFile>(std::int64_t{status.st_size});
  }
  ThrowHostError(HostOperation::kOpenFile, error);
}

std::unique_ptr<RandomAccessFile> PosixFileSystem::openRecords(
    std::string_view name) {
  if (userFileFolder_.holds(name)) return OpenUserFile(userFileFolder_);
  const Located located = Locate(name, environment_);
  if (located.device != DosDevice::kNone) return BoardDevice(located.device);
  if (!located.path.exists) {
    const int fd = Open(located.path.path, O_RDONLY | O_CREAT);
    if (fd < 0) ThrowHostError(HostOperation::kCreateFile, errno);
    return BoardFile(fd);
  }
  const int fd = Open(located.path.path, O_RDONLY);
  if (fd < 0) ThrowHostError(HostOperation::kOpenFile, errno);
  return BoardFile(fd);
}

std::unique_ptr<ByteSink> PosixFileSystem::openOutput(std::string_view name) {
  const Located located = Locate(name, environment_);
  switch (located.device) {
    case DosDevice::kPrinter:
      return openPrinter();
    case DosDevice::kNull:
      return std::make_unique<NullSink>();
    case DosDevice::kConsole:
      // Standard output is where the operator pointed it, but never a
      // board file.
      boardFileGuard().checkOpen(STDOUT_FILENO);
      return std::make_unique<StandardOutputSink>(
          StandardOutputSink::Failures::kReported);
    case DosDevice::kUnavailable:
      ThrowHostError(HostOperation::kOpenPrinter, ENODEV);
    case DosDevice::kNone:
      break;
  }
  const std::string& path = located.path.path;
  boardFileGuard().checkPath(path);
  // Emptied only once it is known not to be a board file.
  const int fd = Open(path, O_WRONLY | O_CREAT);
  if (fd < 0) ThrowHostError(HostOperation::kOpenOutput, errno);
  FileDescriptor owned(fd);
  // Looked up again: a link may have made a missing board file just now.
  boardFileGuard().checkOpen(fd);
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    ThrowHostError(HostOperation::kOpenOutput, errno);
  }
  if (S_ISREG(status.st_mode)) {
    if (RetryInterrupted([&] { return ::ftruncate(fd, 0); }) != 0) {
      ThrowHostError(HostOperation::kOpenOutput, errno);
    }
    SetNonBlocking(fd, false, HostOperation::kWriteFile);
    return std::make_unique<DiskFileSink>(std::move(owned));
  }
  // A character device or a pipe named through a drive: written like the
  // printer, with the same bounded wait.
  return std::make_unique<DeviceSink>(std::move(owned),
                                      DeviceTimeout(environment_));
}

std::unique_ptr<ByteSink> PosixFileSystem::openPrinter() {
  return OpenPrinterDevice(environment_, boardFileGuard());
}

void PosixFileSystem::checkPrinterSettings() { DeviceTimeout(environment_); }

void PosixFileSystem::protectBoardFiles(std::string_view systemDataFile,
                                        std::string_view userFile) {
  boardFiles_ = {std::string(systemDataFile), std::string(userFile)};
  if (openedBytesName_ != systemDataFile) openedBytes_.reset();
  userFileFolder_ = BoardFolder::Find(userFile, environment_);
}

BoardFileGuard PosixFileSystem::boardFileGuard() const {
  std::vector<GuardedFile> found;
  if (openedBytes_) found.push_back({openedBytes_, std::nullopt, ""});
  // The user file the run will read. A fault that hides it leaves nothing
  // to check against: it ends the opening.
  if (boardFiles_.size() == 2 && userFileFolder_.holds(boardFiles_[1])) {
    if (std::optional<GuardedFile> userFile = userFileFolder_.guarded()) {
      found.push_back(std::move(*userFile));
    }
  }
  for (const std::string& name : boardFiles_) {
    // A name that cannot be found or is a device cannot be written over;
    // its own opening reports why.
    try {
      Located located = Locate(name, environment_);
      if (located.device == DosDevice::kNone) {
        found.push_back(GuardedFileAt(located.path.path, located.path.exists));
      }
    } catch (const RunError&) {
    }
  }
  return BoardFileGuard(std::move(found));
}

std::string PosixFileSystem::printerLocation() {
  return PrinterLocation(environment_);
}

std::optional<std::string> PosixFileSystem::setting(std::string_view name) {
  return environment_(name);
}

}  // namespace rollcall
