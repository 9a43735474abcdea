#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace rollcall {

// Where the printer LPT1: is on this host, from the setting ROLLCALL_LPT1:
// a path (by default /dev/lp0), opened for writing and never created, or,
// after a leading `|`, a command run by /bin/sh with the printer's bytes on
// its standard input. An empty setting means there is no printer.
struct PrinterSetting {
  enum class Kind { kPath, kCommand, kNone };
  Kind kind;
  std::string text;  // the path or the command
};

PrinterSetting ParsePrinterSetting(const std::optional<std::string>& value);

inline constexpr std::chrono::milliseconds kDefaultPrinterTimeout{30000};

// How long a printer or another device that stops taking bytes is waited
// for, from the setting ROLLCALL_LPT1_TIMEOUT: whole seconds from 1 to
// 86400 written in decimal digits alone, 30 seconds when it is not set.
// Throws RunError with kBadPrinterTimeout for any other value.
std::chrono::milliseconds ParsePrinterTimeout(
    const std::optional<std::string>& value);

inline constexpr std::string_view kBadPrinterTimeout =
    "ROLLCALL_LPT1_TIMEOUT takes 1 to 86400 whole seconds";

// The device timeout that `environment` sets. Throws as ParsePrinterTimeout.
std::chrono::milliseconds DeviceTimeout(const EnvironmentLookup& environment);

// The printer as error reports name it: the path, or the command after
// its `|`, then "(ROLLCALL_LPT1)"; "(ROLLCALL_LPT1 empty)" when the setting
// gives no printer.
std::string PrinterLocation(const EnvironmentLookup& environment);

}  // namespace rollcall
