/*
 * Turns the two printer settings into a destination, a waiting time and a label for error reports.
 * The parsers take the value already looked up, with unset and empty kept apart, while
 * DeviceTimeout and PrinterLocation do the lookup and pass the result on.
 */
#include "dos/printer_setting.h"

#include <charconv>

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
    // A bar with only spaces or tabs after it means no printer. Any other command keeps its blanks
    // as written.
    if (IsBlank(command)) return {Kind::kNone, ""};
    return {Kind::kCommand, std::move(command)};
  }
  // Blanks are not trimmed here: a value of spaces alone is a path, unlike a command of spaces.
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
  // The digit test comes first, so from_chars sees digits only. It reports a number too large for
  // long long through `ec`, and the range test then refuses 0 and 86401.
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

}  // namespace rollcall
