#include "platform/printer.h"

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <cmath>

#include "platform/device_sink.h"
#include "platform/host_error.h"
#include "platform/printer_command.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

constexpr const char* kDefaultPrinterPath = "/dev/lp0";
constexpr double kLongestTimeoutSeconds = 24 * 60 * 60;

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
  double seconds = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] =
      std::from_chars(value->data(), end, seconds, std::chars_format::fixed);
  if (error != std::errc() || stop != end || !(seconds > 0) ||
      seconds > kLongestTimeoutSeconds) {
    return kDefaultPrinterTimeout;
  }
  return std::max(std::chrono::milliseconds(1),
                  std::chrono::milliseconds(
                      static_cast<long long>(std::llround(seconds * 1000))));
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
    const EnvironmentLookup& environment) {
  const PrinterSetting setting =
      ParsePrinterSetting(environment("ROLLCALL_LPT1"));
  const std::chrono::milliseconds timeout = DeviceTimeout(environment);
  switch (setting.kind) {
    case PrinterSetting::Kind::kNone:
      throw RunError(
          std::string(HostErrorMessage(HostOperation::kOpenPrinter, ENODEV)));
    case PrinterSetting::Kind::kCommand: {
      PrinterCommand command = StartPrinterCommand(setting.text);
      return std::make_unique<DeviceSink>(std::move(command.input), timeout,
                                          command.process);
    }
    case PrinterSetting::Kind::kPath:
      break;
  }
  // Never created: a printer that is not there is "Device unavailable". A
  // regular file there is emptied and takes the bytes. Non-blocking, so
  // that neither the opening nor a stalled printer can hold the run.
  const int fd = RetryInterrupted([&] {
    return ::open(setting.text.c_str(),
                  O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  });
  if (fd < 0) ThrowHostError(HostOperation::kOpenPrinter, errno);
  return std::make_unique<DeviceSink>(FileDescriptor(fd), timeout);
}

}  // namespace rollcall
