#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/device_sink.h"
#include "platform/host_error.h"
#include "platform/printer_command.h"
#include "platform/printer_command_sink.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

constexpr const char* kDefaultPrinterPath = "/dev/lp0";
constexpr long long kLongestTimeoutSeconds = 24 * 60 * 60;

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

PrinterSetting ParsePrinterSetting(const std::optional<std::string>& value) {
  using Kind = PrinterSetting::Kind;
  if (!value) return {Kind::kPath, kDefaultPrinterPath};
  if (value->starts_with('|')) {
    std::string command = value->substr(1);
    if (IsBlank(command)) return {Kind::kNone, ""};
    return {Kind::kCommand, std::move(command)};
  }
  if (value->empty()) return {Kind::kNone, ""};
  return {Kind::kPath, *value};
}

std::chrono::milliseconds ParsePrinterTimeout(
    const std::optional<std::string>& value) {
  if (!value) return kDefaultPrinterTimeout;
  // Digits only: from_chars alone would take a sign, and a value that only
  // looks like a number must not quietly become another wait.
  const bool digits = !value->empty() && value->find_first_not_of(
                                             "0123456789") == std::string::npos;
  long long seconds = 0;
  const char* end = value->data() + value->size();
  if (!digits ||
      std::from_chars(value->data(), end, seconds).ec != std::errc() ||
      seconds < 1 || seconds > kLongestTimeoutSeconds) {
    throw RunError(std::string(kBadPrinterTimeout));
  }
  return std::chrono::seconds(seconds);
}

std::chrono::milliseconds DeviceTimeout(const EnvironmentLookup& environment) {
  return ParsePrinterTimeout(environment("ROLLCALL_LPT1_TIMEOUT"));
}

std::string PrinterLocation(const EnvironmentLookup& environment) {
  const PrinterSetting setting =
      ParsePrinterSetting(environment("ROLLCALL_LPT1"));
  switch (setting.kind) {
    case PrinterSetting::Kind::kNone:
      return "(ROLLCALL_LPT1 empty)";
    case PrinterSetting::Kind::kCommand:
      return "|" + setting.text + " (ROLLCALL_LPT1)";
    case PrinterSetting::Kind::kPath:
      break;
  }
  return setting.text + " (ROLLCALL_LPT1)";
}

std::unique_ptr<ByteSink> OpenPrinterDevice(
    const EnvironmentLookup& environment, const BoardFileGuard& boardFiles) {
  const PrinterSetting setting =
      ParsePrinterSetting(environment("ROLLCALL_LPT1"));
  const std::chrono::milliseconds timeout = DeviceTimeout(environment);
  switch (setting.kind) {
    case PrinterSetting::Kind::kNone:
      throw RunError(
          std::string(HostErrorMessage(HostOperation::kOpenPrinter, ENODEV)));
    case PrinterSetting::Kind::kCommand:
      return std::make_unique<PrinterCommandSink>(
          StartPrinterCommand(setting.text), timeout);
    case PrinterSetting::Kind::kPath:
      break;
  }
  // Never created: a printer that is not there is "Device unavailable". A
  // regular file there is emptied, once it is known not to be a board
  // file, and takes the bytes. Non-blocking, so that neither the opening
  // nor a stalled printer can hold the run.
  boardFiles.checkPath(setting.text);
  const int fd = RetryInterrupted([&] {
    return ::open(setting.text.c_str(),
                  O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  });
  if (fd < 0) ThrowHostError(HostOperation::kOpenPrinter, errno);
  FileDescriptor owned(fd);
  boardFiles.checkOpen(fd);
  // What it is must be known: a regular file taken for a device would keep
  // the bytes of an earlier run behind the report.
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    ThrowHostError(HostOperation::kOpenPrinter, errno);
  }
  if (S_ISREG(status.st_mode) &&
      RetryInterrupted([&] { return ::ftruncate(fd, 0); }) != 0) {
    ThrowHostError(HostOperation::kOpenPrinter, errno);
  }
  return std::make_unique<DeviceSink>(std::move(owned), timeout);
}

}  // namespace rollcall
