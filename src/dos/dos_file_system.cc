#include "dos/dos_file_system.h"

#include <cerrno>
#include <optional>
#include <string>

#include "dos/dos_name.h"
#include "dos/host_messages.h"
#include "dos/printer_setting.h"
#include "platform/null_device.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

// A board file named as a device: NUL holds nothing; the printer and the
// console cannot be read as files.
std::unique_ptr<RandomAccessFile> BoardDevice(DosDevice device) {
  switch (device) {
    case DosDevice::kNull:
      return std::make_unique<EmptyFile>();
    case DosDevice::kUnavailable:
      ThrowHostError(HostOperation::kOpenPrinter, HostFault::kNoDevice);
    default:
      ThrowHostError(HostOperation::kOpenFile, HostFault::kAccessDenied);
  }
}

// The name as a host path under `home`, for messages about a name that
// could not be followed to its end.
std::string ShownPath(std::string_view name, const std::string& home) {
  std::string shown(name);
  for (char& c : shown) {
    if (c == '\\') c = '/';
  }
  if (shown.starts_with('/')) return shown;
  return home.ends_with('/') ? home + shown : home + "/" + shown;
}

}  // namespace

DosFileSystem::DosFileSystem(HostDirectory& host, EnvironmentLookup environment,
                             std::string home)
    : host_(host),
      environment_(std::move(environment)),
      home_(std::move(home)) {}

DosFileSystem::Located DosFileSystem::locate(std::string_view name) const {
  CheckDosName(name);
  if (const DosDevice device = DeviceOfName(name); device != DosDevice::kNone) {
    return {device, {}};
  }
  const DosName parts = SplitDosName(name);
  if (parts.fileName.empty()) throw RunError("Bad file name");
  const std::string start = parts.drive == 0 && !parts.fromRoot
                                ? home_
                                : StartDirectory(parts, environment_);
  return {DosDevice::kNone, FindHostPath(host_, parts, start)};
}

std::unique_ptr<RandomAccessFile> DosFileSystem::openSystemDataFile(
    std::string_view name) {
  return openBoardFile(name, BoardFile::kSystemData);
}

std::unique_ptr<RandomAccessFile> DosFileSystem::openUserFile(
    std::string_view name) {
  return openBoardFile(name, BoardFile::kUsers);
}

std::unique_ptr<RandomAccessFile> DosFileSystem::openBoardFile(
    std::string_view name, BoardFile which) {
  const bool systemData = which == BoardFile::kSystemData;
  if (!systemData && userFileFolder_.holds(name)) {
    const HostPath file = userFileFolder_.findFile(host_);
    return host_
        .openBoardFile({&userFileFolder_.folder(), file.path},
                       {.create = !file.exists})
        .file;
  }
  const Located located = locate(name);
  if (located.device != DosDevice::kNone) return BoardDevice(located.device);
  // Read only: a board file is never written, and a link in its place must
  // not lead to a file opened for writing.
  OpenedBoardFile opened = host_.openBoardFile({nullptr, located.path.path},
                                               {.create = !located.path.exists,
                                                .keepWriteOnly = systemData,
                                                .identify = systemData});
  if (systemData) createdSystemData_ = !located.path.exists;
  if (opened.identity) {
    // The file the run reads, whatever its name leads to later.
    openedSystemDataName_ = std::string(name);
    openedSystemData_ = opened.identity;
  }
  return std::move(opened.file);
}

std::unique_ptr<ByteSink> DosFileSystem::openOutput(std::string_view name) {
  try {
    return openOutputNamed(name);
  } catch (const RunError& error) {
    // The name is looked up in its folders before the file is opened; with
    // no handle free for them, it is the opening of an output that found
    // none.
    if (const std::optional<HostFailure>& host = error.hostFailure;
        host && (host->errorNumber == EMFILE || host->errorNumber == ENFILE)) {
      ThrowHostError(HostOperation::kOpenOutput, host->errorNumber, host->path);
    }
    throw;
  }
}

std::unique_ptr<ByteSink> DosFileSystem::openOutputNamed(
    std::string_view name) {
  const Located located = locate(name);
  switch (located.device) {
    case DosDevice::kPrinter:
      return openPrinter();
    case DosDevice::kNull:
      return std::make_unique<NullSink>();
    case DosDevice::kConsole:
      // Standard output is where the operator pointed it, but never a
      // board file.
      boardFileGuard().checkOpened(host_.standardOutputIdentity());
      return host_.openStandardOutput();
    case DosDevice::kUnavailable:
      ThrowHostError(HostOperation::kOpenPrinter, HostFault::kNoDevice);
    case DosDevice::kNone:
      break;
  }
  const std::string& path = located.path.path;
  boardFileGuard().checkPath(host_, path);
  // Emptied only once it is known not to be a board file. Looked up again
  // once open: a link may have made a missing board file just now.
  return host_.openOutput({nullptr, path}, DeviceTimeout(environment_),
                          [this](const OpenedIdentity& opened) {
                            boardFileGuard().checkOpened(opened());
                          });
}

std::unique_ptr<ByteSink> DosFileSystem::openPrinter() {
  const PrinterSetting setting =
      ParsePrinterSetting(environment_("ROLLCALL_LPT1"));
  const std::chrono::milliseconds timeout = DeviceTimeout(environment_);
  switch (setting.kind) {
    case PrinterSetting::Kind::kNone:
      throw RunError(std::string(
          HostErrorMessage(HostOperation::kOpenPrinter, HostFault::kNoDevice)));
    case PrinterSetting::Kind::kCommand:
      return host_.startPrinterCommand(setting.text, timeout);
    case PrinterSetting::Kind::kPath:
      break;
  }
  // Never created: a printer that is not there is "Device unavailable". A
  // regular file there is emptied, once it is known not to be a board
  // file, and takes the bytes.
  const BoardFileGuard boardFiles = boardFileGuard();
  boardFiles.checkPath(host_, setting.text);
  return host_.openPrinterPath(setting.text, timeout,
                               [&boardFiles](const OpenedIdentity& opened) {
                                 boardFiles.checkOpened(opened());
                               });
}

void DosFileSystem::checkPrinterSettings() { DeviceTimeout(environment_); }

void DosFileSystem::protectBoardFiles(std::string_view systemDataFile,
                                      std::string_view userFile) {
  boardFiles_ = {std::string(systemDataFile), std::string(userFile)};
  if (openedSystemDataName_ != systemDataFile) openedSystemData_.reset();
  userFileFolder_ = BoardFolder::Find(host_, userFile, environment_);
}

std::optional<std::string> DosFileSystem::boardFileOnStandardOutput() {
  return boardFileThatIs(host_.standardOutputIdentity());
}

std::optional<std::string> DosFileSystem::boardFileOnStandardError() {
  return boardFileThatIs(host_.standardErrorIdentity());
}

std::optional<std::string> DosFileSystem::boardFileThatIs(
    const std::optional<FileIdentity>& output) {
  if (boardFiles_.empty() || !output) return std::nullopt;
  try {
    if (!boardFileGuard().refuses(output)) return std::nullopt;
  } catch (const RunError&) {
    // The user file's folder could not be looked into (no free handle, a
    // fault of the disk). The run meets the same fault where it opens the
    // report or the user file, and ends there.
    return std::nullopt;
  }
  // Named where the host finds it; a board file that its name no longer
  // leads to is named as the run opened it.
  for (const std::string& name : boardFiles_) {
    std::optional<HostPath> found;
    try {
      const Located located = locate(name);
      if (located.device == DosDevice::kNone) found = located.path;
    } catch (const RunError&) {
    }
    if (found && found->exists &&
        BoardFileGuard({GuardedFileAt(host_, found->path, true)})
            .refuses(output)) {
      return found->path;
    }
  }
  const bool systemData =
      openedSystemData_ &&
      BoardFileGuard({{openedSystemData_, std::nullopt, ""}}).refuses(output);
  return systemData ? openedSystemDataName_ : boardFiles_.back();
}

std::unique_ptr<RandomAccessFile> DosFileSystem::findSystemDataFile(
    std::string_view name) {
  try {
    return openReadOnly(name).file;
  } catch (const RunError&) {
    return nullptr;
  }
}

BoardFileGuard DosFileSystem::boardFileGuard() const {
  std::vector<GuardedFile> found;
  if (openedSystemData_) {
    found.push_back({openedSystemData_, std::nullopt, ""});
  }
  // The user file the run will read. A fault that hides it leaves nothing
  // to check against: it ends the opening.
  if (boardFiles_.size() == 2 && userFileFolder_.holds(boardFiles_[1])) {
    if (std::optional<GuardedFile> userFile = userFileFolder_.guarded(host_)) {
      found.push_back(std::move(*userFile));
    }
  }
  for (const std::string& name : boardFiles_) {
    // A name that cannot be found or is a device cannot be written over;
    // its own opening reports why.
    try {
      Located located = locate(name);
      if (located.device == DosDevice::kNone) {
        found.push_back(
            GuardedFileAt(host_, located.path.path, located.path.exists));
      }
    } catch (const RunError&) {
    }
  }
  return BoardFileGuard(std::move(found));
}

std::string DosFileSystem::printerLocation() {
  return PrinterLocation(environment_);
}

ReadOnlyBoardFile DosFileSystem::openReadOnly(std::string_view name) {
  HostPath found;
  try {
    CheckDosName(name);
    if (DeviceOfName(name) == DosDevice::kNull) {
      return {std::make_unique<EmptyFile>(), {std::string(name), true}};
    }
    if (DeviceOfName(name) != DosDevice::kNone) {
      throw RunError(
          HostFileMessage(ShownPath(name, home_), HostFault::kNoDevice));
    }
    const DosName parts = SplitDosName(name);
    if (parts.fileName.empty()) {
      throw RunError(
          HostFileMessage(ShownPath(name, home_), HostFault::kIsAFolder));
    }
    found = locate(name).path;
  } catch (const RunError& error) {
    const std::string reason = ProgramMessage(error);
    if (reason.find(": ") != std::string::npos) throw;
    // A directory on the way that is not there.
    if (reason == "Path not found") {
      throw RunError(
          HostFileMessage(ShownPath(name, home_), HostFault::kNoSuchFile));
    }
    throw RunError(ShownPath(name, home_) + ": " + reason);
  }
  if (!found.exists) {
    throw RunError(HostFileMessage(found.path, HostFault::kNoSuchFile));
  }
  return {host_.openReadOnly(found.path), std::move(found)};
}

}  // namespace rollcall
