#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace rollcall {

// The pure half of mapping a DOS file name onto this host: checking it,
// recognising device names and splitting it into its parts. Finding the
// parts among the host's directory entries is HostPath's work.

// The devices a name can denote.
enum class DosDevice {
  kNone,         // an ordinary file name
  kPrinter,      // LPT1, PRN
  kNull,         // NUL: takes everything, keeps nothing
  kConsole,      // CON: standard output
  kUnavailable,  // AUX, COM1 to COM4, LPT2, LPT3: not on this host
};

// Throws RunError "Bad file name" when `name` holds a control byte (below
// 32, the zero byte among them) or a wildcard (`*`, `?`).
void CheckDosName(std::string_view name);

// The device that the last part of `name` denotes, in any directory and any
// case, with or without a colon after it or an extension: "LPT1",
// "c:\board\prn.txt", "nul:" are devices.
DosDevice DeviceOfName(std::string_view name);

// A DOS name taken apart. `\` and `/` both separate.
struct DosName {
  char drive = 0;         // the drive letter in upper case, 0 for none
  bool fromRoot = false;  // the path starts with a separator
  std::vector<std::string> directories;
  std::string fileName;  // empty when the name ends with a separator
};

DosName SplitDosName(std::string_view name);

// The host directory the name starts from: the directory that the setting
// ROLLCALL_DRIVE_X names for drive X (whether or not the path goes on from
// the drive's root, both start there), "/" for a name from the root without
// a drive, "." otherwise. Throws RunError "Path not found" for a drive
// without a setting.
std::string StartDirectory(const DosName& name,
                           const EnvironmentLookup& environment);

// The name of the setting for drive letter `drive`: ROLLCALL_DRIVE_C.
std::string DriveSettingName(char drive);

}  // namespace rollcall
