#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/device_sink.h"
#include "platform/disk_file_sink.h"
#include "platform/dos_name.h"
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

int Open(const std::string& path, int flags) {
  return RetryInterrupted(
      [&] { return ::open(path.c_str(), flags | kOpenFlags, kNewFileMode); });
}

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
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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

}  // namespace

std::optional<std::string> ProcessEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

PosixFileSystem::PosixFileSystem(EnvironmentLookup environment)
    : environment_(std::move(environment)) {}

std::unique_ptr<RandomAccessFile> PosixFileSystem::openBytes(
    std::string_view name) {
  const Located located = Locate(name, environment_);
  if (located.device != DosDevice::kNone) return BoardDevice(located.device);
  const std::string& path = located.path.path;
  if (!located.path.exists) {
    const int fd = Open(path, O_RDWR | O_CREAT);
    if (fd < 0) ThrowHostError(HostOperation::kCreateFile, errno);
    return BoardFile(fd);
  }
  // Opened as the board's own program opens it, for reading and writing
  // when the file allows, but never written: a read-only file is read
  // through the last of these.
  int error = 0;
  for (const int mode : {O_RDWR, O_WRONLY, O_RDONLY}) {
    const int fd = Open(path, mode);
    if (fd >= 0) return BoardFile(fd);
    error = errno;
  }
  ThrowHostError(HostOperation::kOpenFile, error);
}

std::unique_ptr<RandomAccessFile> PosixFileSystem::openRecords(
    std::string_view name) {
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
      return std::make_unique<StandardOutputSink>();
    case DosDevice::kUnavailable:
      ThrowHostError(HostOperation::kOpenPrinter, ENODEV);
    case DosDevice::kNone:
      break;
  }
  const int fd = Open(located.path.path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) ThrowHostError(HostOperation::kOpenOutput, errno);
  FileDescriptor owned(fd);
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    ThrowHostError(HostOperation::kOpenOutput, errno);
  }
  if (S_ISREG(status.st_mode)) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<DiskFileSink>(std::move(owned));
  }
  // A character device or a pipe named through a drive: written like the
  // printer, with the same bounded wait.
  return std::make_unique<DeviceSink>(std::move(owned),
                                      DeviceTimeout(environment_));
}

std::unique_ptr<ByteSink> PosixFileSystem::openPrinter() {
  return OpenPrinterDevice(environment_);
}

std::string PosixFileSystem::printerLocation() {
  return PrinterLocation(environment_);
}

std::optional<std::string> PosixFileSystem::setting(std::string_view name) {
  return environment_(name);
}

}  // namespace rollcall
