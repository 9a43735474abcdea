/*
 * Takes a DOS file name apart by its text alone; no host directory is read here. CheckDosName
 * comes first, since the other functions accept any bytes. DeviceOfName comes next, because
 * SplitDosName would return PRN as an ordinary file name. The split parts then go to
 * StartDirectory, which picks where the walk through the directories begins.
 */
#include "dos/dos_name.h"

#include <array>

#include "bytes/ascii_case.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':';
}

struct DeviceName {
  std::string_view name;
  DosDevice device;
};

constexpr std::array kDeviceNames = {
    DeviceName{"LPT1", DosDevice::kPrinter},
    DeviceName{"PRN", DosDevice::kPrinter},
    DeviceName{"NUL", DosDevice::kNull},
    DeviceName{"CON", DosDevice::kConsole},
    DeviceName{"AUX", DosDevice::kUnavailable},
    DeviceName{"COM1", DosDevice::kUnavailable},
    DeviceName{"COM2", DosDevice::kUnavailable},
    DeviceName{"COM3", DosDevice::kUnavailable},
    DeviceName{"COM4", DosDevice::kUnavailable},
    DeviceName{"LPT2", DosDevice::kUnavailable},
    DeviceName{"LPT3", DosDevice::kUnavailable},
};

}  // namespace

void CheckDosName(std::string_view name) {
  for (char c : name) {
    // Where char is signed, bytes above 127 are negative; without the cast they would be refused
    // as control bytes.
    if (static_cast<unsigned char>(c) < 32 || c == '*' || c == '?') {
      throw RunError("Bad file name");
    }
  }
}

DosDevice DeviceOfName(std::string_view name) {
  if (HasDrive(name)) name.remove_prefix(2);
  for (std::size_t i = name.size(); i > 0; --i) {
    if (IsSeparator(name[i - 1])) {
      name.remove_prefix(i);
      break;
    }
  }
  // DOS looks at the base name only: "PRN.TXT" and "PRN:" are the printer.
  name = name.substr(0, name.find('.'));
  // Cut after the extension, so that "LPT1:.TXT" also comes down to "LPT1".
  if (name.ends_with(':')) name.remove_suffix(1);
  for (const DeviceName& entry : kDeviceNames) {
    if (EqualsIgnoringAsciiCase(name, entry.name)) return entry.device;
  }
  return DosDevice::kNone;
}

DosName SplitDosName(std::string_view name) {
  DosName parts;
  if (HasDrive(name)) {
    parts.drive = AsciiUpper(name[0]);
    name.remove_prefix(2);
  }
  // Tested once the drive is gone: "C:\A" is from the root, "C:A" is not.
  parts.fromRoot = !name.empty() && IsSeparator(name.front());
  std::string part;
  for (char c : name) {
    if (!IsSeparator(c)) {
      part += c;
    } else if (!part.empty()) {
      // Empty parts are dropped: "\A\\B\" gives the directories A and B and an empty file name.
      parts.directories.push_back(std::move(part));
      // A moved-from string has no specified content, so it is emptied before the next part.
      part.clear();
    }
  }
  parts.fileName = std::move(part);
  return parts;
}

std::string DriveSettingName(char drive) {
  return std::string("ROLLCALL_DRIVE_") + AsciiUpper(drive);
}

std::string StartDirectory(const DosName& name,
                           const EnvironmentLookup& environment) {
  if (name.drive != 0) {
    std::optional<std::string> directory =
        environment(DriveSettingName(name.drive));
    // A setting that is present but empty counts as missing.
    if (!directory || directory->empty()) throw RunError("Path not found");
    return *directory;
  }
  return name.fromRoot ? "/" : ".";
}

}  // namespace rollcall
