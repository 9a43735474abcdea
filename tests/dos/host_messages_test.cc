/*
 * Checks which message the user sees for a host failure, given as an operation with its errno, as
 * the way a printer command ended, or as the state of a stalled printer port. Three tests walk
 * tables through the lookups HostErrorMessage, CommandEndMessage and PrinterPortMessage. A fourth
 * passes errors through ProgramMessage, which must arrive at the same texts as the tables. The
 * tests share no state, so a new rule needs only a new row in its table.
 */
#include "dos/host_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/run_error.h"
#include "platform/throw_host_error.h"
#include "support/error_of.h"

namespace rollcall {
namespace {

using Op = HostOperation;

// The operation and the errno pick the message together; neither is enough alone. ENOSPC, for one,
// is "Too many files" when a file is created, "Disk full" when it is written and "Out of paper"
// when the printer is written to.
TEST(HostMessagesTest, HostErrorsBecomeTheProgramsMessages) {
  struct Case {
    Op operation;
    // Zero is a valid input as well: it gets "Unprintable error", just as EOPNOTSUPP does on
    // opening a file.
    int errorNumber;
    const char* message;
  } cases[] = {
      // A missing directory, and names the host refuses.
      {Op::kCreateFile, ENOENT, "Path not found"},
      {Op::kOpenOutput, ENOENT, "Path not found"},
      {Op::kOpenFile, ENOTDIR, "Path not found"},
      {Op::kOpenOutput, ENAMETOOLONG, "Bad file name"},
      {Op::kCreateFile, EINVAL, "Bad file name"},
      // Refused by rights or kind.
      {Op::kOpenFile, EACCES, "Path/File access error"},
      {Op::kOpenOutput, EPERM, "Path/File access error"},
      {Op::kOpenOutput, EISDIR, "Path/File access error"},
      // Locks, busy files and the write-protected disk.
      {Op::kOpenFile, EAGAIN, "Permission denied"},
      {Op::kOpenOutput, ETXTBSY, "Permission denied"},
      {Op::kOpenFile, EBUSY, "Permission denied"},
      {Op::kCreateFile, EROFS, "Permission denied"},
      {Op::kOpenOutput, EROFS, "Permission denied"},
      {Op::kWriteFile, EROFS, "Permission denied"},
      // No free handle: only a report file says so.
      {Op::kOpenOutput, EMFILE, "Too many files"},
      {Op::kOpenOutput, ENFILE, "Too many files"},
      {Op::kOpenFile, EMFILE, "Path/File access error"},
      {Op::kCreateFile, ENFILE, "Path/File access error"},
      // No room for a new entry.
      {Op::kCreateFile, ENOSPC, "Too many files"},
      {Op::kOpenOutput, EDQUOT, "Too many files"},
      // Disk faults.
      {Op::kOpenFile, ENOMEDIUM, "Disk not ready"},
      {Op::kReadFile, ENOMEDIUM, "Disk not ready"},
      {Op::kOpenFile, EIO, "Disk-media error"},
      {Op::kCreateFile, EIO, "Device fault"},
      {Op::kReadFile, EIO, "Disk-media error"},
      {Op::kWriteFile, EIO, "Device I/O error"},
      {Op::kReadFile, EBADF, "Path/File access error"},
      {Op::kReadFile, ESPIPE, "Device I/O error"},
      // A full disk while writing.
      {Op::kWriteFile, ENOSPC, "Disk full"},
      {Op::kWriteFile, EDQUOT, "Disk full"},
      {Op::kWriteFile, EFBIG, "Disk full"},
      {Op::kWriteFile, EPIPE, "Device I/O error"},
      // A device node with nothing behind it.
      {Op::kOpenOutput, ENXIO, "Device unavailable"},
      // The printer.
      {Op::kWriteDevice, ENOSPC, "Out of paper"},
      {Op::kWriteDevice, EIO, "Device fault"},
      {Op::kWriteDevice, EPIPE, "Device fault"},
      {Op::kWriteDevice, EBUSY, "Device timeout"},
      {Op::kWriteDevice, EAGAIN, "Device timeout"},
      {Op::kWriteDevice, ETIMEDOUT, "Device timeout"},
      {Op::kWriteDevice, ENODEV, "Device unavailable"},
      {Op::kWriteDevice, ENXIO, "Device unavailable"},
      {Op::kWriteDevice, ENOENT, "Device unavailable"},
      {Op::kWriteDevice, EINVAL, "Device I/O error"},
      // A folder looked into or listed while a name is found: only a
      // folder that is not there is "Path not found".
      {Op::kReadFolder, ENOENT, "Path not found"},
      {Op::kReadFolder, ENOTDIR, "Path not found"},
      {Op::kReadFolder, ENAMETOOLONG, "Bad file name"},
      {Op::kReadFolder, EIO, "Disk-media error"},
      {Op::kReadFolder, EACCES, "Path/File access error"},
      {Op::kReadFolder, EMFILE, "Path/File access error"},
      {Op::kReadFolder, EBADF, "Path/File access error"},
      {Op::kReadFolder, ENOMEM, "Out of memory"},
      {Op::kOpenPrinter, ENOENT, "Device unavailable"},
      {Op::kOpenPrinter, ENXIO, "Device unavailable"},
      {Op::kOpenPrinter, EACCES, "Device unavailable"},
      {Op::kOpenPrinter, ENOSPC, "Out of paper"},
      {Op::kOpenPrinter, EIO, "Device fault"},
      {Op::kOpenPrinter, EBUSY, "Device timeout"},
      {Op::kOpenPrinter, EMFILE, "Too many files"},
      {Op::kStartCommand, EAGAIN, "Device unavailable"},
      {Op::kStartCommand, EMFILE, "Too many files"},
      // Memory, and errors with no message of their own.
      {Op::kOpenFile, ENOMEM, "Out of memory"},
      {Op::kStartCommand, ENOMEM, "Out of memory"},
      {Op::kOpenFile, EOPNOTSUPP, "Unprintable error"},
      {Op::kOpenOutput, 0, "Unprintable error"},
  };
  for (const Case& c : cases) {
    // The operation is shown as its number in the enum, so a failed row is found by counting the
    // enumerators and reading the errno.
    SCOPED_TRACE(::testing::Message()
                 << "operation " << static_cast<int>(c.operation) << ", errno "
                 << c.errorNumber);
    EXPECT_EQ(HostErrorMessage(c.operation, c.errorNumber), c.message);
  }
}

// Covers the way from a thrown error to its text, where the tables call the lookups directly. The
// expected texts agree with the table rows for the same failures.
TEST(HostMessagesTest, AThrownHostErrorIsShownWithTheProgramsMessage) {
  const std::optional<RunError> error =
      testing::RunErrorOf([] { ThrowHostError(Op::kWriteFile, ENOSPC); });
  // Has to stop the test here, since the next check dereferences the optional, which is undefined
  // when it is empty.
  ASSERT_TRUE(error) << "no error thrown";
  EXPECT_EQ(ProgramMessage(*error), "Disk full");
  // The printer's own failures, and an error of the program's own.
  EXPECT_EQ(ProgramMessage(CommandEndError({127, 0})), "Device unavailable");
  EXPECT_EQ(ProgramMessage(PrinterPortError(PrinterPort::kOffLine)),
            "Device timeout");
  // An error made with a text of its own has no host failure behind it, and that text comes back
  // unchanged.
  EXPECT_EQ(ProgramMessage(RunError("Bad file name")), "Bad file name");
}

TEST(HostMessagesTest, PrinterCommandEndsBecomeDeviceErrors) {
  struct Case {
    // The exit code comes first, then the signal. A command ended well only if both are zero: {0,
    // 9} has exit code 0 and is still a "Device fault". Shells exit with 126 for a command they
    // cannot execute and 127 for one they cannot find, so those two mean the device is
    // unavailable, unlike codes 1 and 3.
    CommandEnd end;
    const char* message;  // nullptr: it ended well
  } cases[] = {
      {{0, 0}, nullptr},
      {{1, 0}, "Device I/O error"},
      {{3, 0}, "Device I/O error"},
      {{126, 0}, "Device unavailable"},
      {{127, 0}, "Device unavailable"},
      {{0, 9}, "Device fault"},
      {{0, 13}, "Device fault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "exit " << c.end.exitCode << ", signal " << c.end.signal);
    const std::optional<std::string_view> message = CommandEndMessage(c.end);
    // A null expectation needs its own branch, because a null pointer cannot be compared as text.
    if (c.message == nullptr) {
      EXPECT_FALSE(message.has_value());
    } else {
      EXPECT_EQ(message.value_or("(none)"), c.message);
    }
  }
}

// Busy and off line share "Device timeout", so the message alone does not tell these two states
// apart.
TEST(HostMessagesTest, AStalledPrinterPortToldWhy) {
  struct Case {
    PrinterPort port;
    const char* message;
  } cases[] = {
      {PrinterPort::kBusy, "Device timeout"},
      {PrinterPort::kOutOfPaper, "Out of paper"},
      {PrinterPort::kOffLine, "Device timeout"},
      {PrinterPort::kFault, "Device fault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "port " << static_cast<int>(c.port));
    EXPECT_EQ(PrinterPortMessage(c.port), c.message);
  }
}

}  // namespace
}  // namespace rollcall
