#include "dos/host_messages.h"

#include <cerrno>
#include <string>

#include "platform/run_error.h"
#include "platform/throw_host_error.h"

namespace rollcall {
namespace {

// The program's messages, as the fatal-error report shows them.
constexpr std::string_view kPathNotFound = "Path not found";
constexpr std::string_view kBadFileName = "Bad file name";
constexpr std::string_view kPermissionDenied = "Permission denied";
constexpr std::string_view kAccessError = "Path/File access error";
constexpr std::string_view kTooManyFiles = "Too many files";
constexpr std::string_view kDeviceUnavailable = "Device unavailable";
constexpr std::string_view kDiskFull = "Disk full";
constexpr std::string_view kOutOfPaper = "Out of paper";
constexpr std::string_view kDeviceFault = "Device fault";
constexpr std::string_view kDiskNotReady = "Disk not ready";
constexpr std::string_view kDiskMediaError = "Disk-media error";
constexpr std::string_view kDeviceTimeout = "Device timeout";
constexpr std::string_view kDeviceIoError = "Device I/O error";
constexpr std::string_view kOutOfMemory = "Out of memory";
constexpr std::string_view kUnprintable = "Unprintable error";

// Sets of operations, one bit each.
using Operations = unsigned;
constexpr Operations Bit(HostOperation operation) {
  return 1u << static_cast<unsigned>(operation);
}
constexpr Operations kOpenFile = Bit(HostOperation::kOpenFile);
constexpr Operations kCreateFile = Bit(HostOperation::kCreateFile);
constexpr Operations kOpenOutput = Bit(HostOperation::kOpenOutput);
constexpr Operations kReadFile = Bit(HostOperation::kReadFile);
constexpr Operations kWriteFile = Bit(HostOperation::kWriteFile);
constexpr Operations kOpenPrinter = Bit(HostOperation::kOpenPrinter);
constexpr Operations kStartCommand = Bit(HostOperation::kStartCommand);
constexpr Operations kWriteDevice = Bit(HostOperation::kWriteDevice);
constexpr Operations kReadFolder = Bit(HostOperation::kReadFolder);

constexpr Operations kFileOpens = kOpenFile | kCreateFile | kOpenOutput;
// A name is found before a file is opened: what stops the search is met
// as the opening would meet it.
constexpr Operations kLookups = kFileOpens | kReadFolder;
constexpr Operations kCreations = kCreateFile | kOpenOutput;
constexpr Operations kDiskTransfers = kReadFile | kWriteFile;
constexpr Operations kPrinter = kOpenPrinter | kWriteDevice;
constexpr Operations kAll = ~0u;

struct Row {
  Operations operations;
  int errorNumber;
  std::string_view message;
};

// The first row that holds both the operation and the error decides.
constexpr Row kRows[] = {
    // The name leads nowhere.
    {kLookups, ENOENT, kPathNotFound},
    {kLookups, ENOTDIR, kPathNotFound},
    {kLookups, ELOOP, kPathNotFound},
    {kLookups, ENAMETOOLONG, kBadFileName},
    {kFileOpens, EINVAL, kBadFileName},  // a name this file system refuses
    {kLookups, EILSEQ, kBadFileName},
    // Access refused by the file's own rights or kind.
    {kLookups, EACCES, kAccessError},
    {kLookups, EPERM, kAccessError},
    {kFileOpens, EISDIR, kAccessError},
    {kLookups, EOVERFLOW, kAccessError},
    {kFileOpens, EFBIG, kAccessError},
    // Locks and files in use are the sharing violations of this host; a
    // read-only file system is the write-protected disk.
    {kFileOpens, EAGAIN, kPermissionDenied},
    {kFileOpens, EWOULDBLOCK, kPermissionDenied},
    {kFileOpens, ETXTBSY, kPermissionDenied},
    {kFileOpens, EBUSY, kPermissionDenied},
    {kFileOpens, EDEADLK, kPermissionDenied},
    {kFileOpens, ENOLCK, kPermissionDenied},
    {kFileOpens | kWriteFile, EROFS, kPermissionDenied},
    // No free handle, no room for a new entry.
    {kOpenOutput | kOpenPrinter | kStartCommand, EMFILE, kTooManyFiles},
    {kOpenOutput | kOpenPrinter | kStartCommand, ENFILE, kTooManyFiles},
    {kOpenFile | kCreateFile | kReadFolder, EMFILE, kAccessError},
    {kOpenFile | kCreateFile | kReadFolder, ENFILE, kAccessError},
    {kCreations, ENOSPC, kTooManyFiles},
    {kCreations, EDQUOT, kTooManyFiles},
    // A name that is a device node, or a pipe, with nothing behind it.
    {kFileOpens | kPrinter, ENXIO, kDeviceUnavailable},
    {kFileOpens | kPrinter, ENODEV, kDeviceUnavailable},
    // Faults of the disk itself: an I/O error is the medium when reading
    // and a write fault when a new entry is written.
    {kLookups | kDiskTransfers, ENOMEDIUM, kDiskNotReady},
    {kLookups | kDiskTransfers, ETIMEDOUT, kDiskNotReady},
    {kOpenFile | kReadFile | kReadFolder, EIO, kDiskMediaError},
    {kCreations, EIO, kDeviceFault},
    {kWriteFile, EIO, kDeviceIoError},
    {kWriteFile, ENOSPC, kDiskFull},
    {kWriteFile, EDQUOT, kDiskFull},
    {kWriteFile, EFBIG, kDiskFull},
    // A read on a handle that was only granted for writing.
    {kReadFile | kReadFolder, EBADF, kAccessError},
    {kReadFile, EISDIR, kAccessError},
    // The printer, and any character device written like it.
    {kPrinter, ENOSPC, kOutOfPaper},
    {kPrinter, EDQUOT, kOutOfPaper},
    {kPrinter, EFBIG, kOutOfPaper},
    {kPrinter, EIO, kDeviceFault},
    {kPrinter, EPIPE, kDeviceFault},  // the reader went away
    {kPrinter, EBUSY, kDeviceTimeout},
    {kPrinter, EAGAIN, kDeviceTimeout},
    {kPrinter, EWOULDBLOCK, kDeviceTimeout},
    {kPrinter, ETIMEDOUT, kDeviceTimeout},
    {kPrinter, ENOENT, kDeviceUnavailable},
    {kAll, ENOMEM, kOutOfMemory},
};

// When no row holds the error.
std::string_view DefaultMessage(HostOperation operation) {
  switch (operation) {
    case HostOperation::kOpenFile:
    case HostOperation::kCreateFile:
    case HostOperation::kOpenOutput:
      return kUnprintable;
    case HostOperation::kOpenPrinter:
    case HostOperation::kStartCommand:
      return kDeviceUnavailable;
    case HostOperation::kReadFile:
    case HostOperation::kReadFolder:
    case HostOperation::kWriteFile:
    case HostOperation::kWriteDevice:
    case HostOperation::kEndCommand:
    case HostOperation::kWaitPrinter:
      return kDeviceIoError;
  }
  return kUnprintable;
}

}  // namespace

std::string_view HostErrorMessage(HostOperation operation, int errorNumber) {
  for (const Row& row : kRows) {
    if ((row.operations & Bit(operation)) != 0 &&
        row.errorNumber == errorNumber) {
      return row.message;
    }
  }
  return DefaultMessage(operation);
}

std::string_view HostErrorMessage(HostOperation operation, HostFault fault) {
  return HostErrorMessage(operation, ErrorNumberOf(fault));
}

std::optional<std::string_view> CommandEndMessage(CommandEnd end) {
  if (end.signal != 0) return kDeviceFault;
  switch (end.exitCode) {
    case 0:
      return std::nullopt;
    case 126:  // the shell found the command but could not run it
    case 127:  // the shell did not find it
      return kDeviceUnavailable;
    default:
      return kDeviceIoError;
  }
}

std::string_view PrinterPortMessage(PrinterPort port) {
  switch (port) {
    case PrinterPort::kOutOfPaper:
      return kOutOfPaper;
    case PrinterPort::kFault:
      return kDeviceFault;
    case PrinterPort::kBusy:
    case PrinterPort::kOffLine:
      return kDeviceTimeout;
  }
  return kDeviceTimeout;
}

std::string ProgramMessage(const RunError& error) {
  if (!error.hostFailure) return error.what();
  const HostFailure& failure = *error.hostFailure;
  switch (failure.operation) {
    case HostOperation::kEndCommand:
      return std::string(
          CommandEndMessage(failure.commandEnd).value_or(kDeviceIoError));
    case HostOperation::kWaitPrinter:
      return std::string(PrinterPortMessage(failure.printerPort));
    default:
      return std::string(
          HostErrorMessage(failure.operation, failure.errorNumber));
  }
}

}  // namespace rollcall
