#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/board_file_guard.h"
#include "dos/board_folder.h"
#include "dos/file_system.h"
#include "dos/host_path.h"
#include "platform/environment.h"
#include "platform/host_directory.h"

namespace rollcall {

// A board file opened for reading alone, and where the host found it.
struct ReadOnlyBoardFile {
  std::unique_ptr<RandomAccessFile> file;
  HostPath path;
};

// The program's files and devices by their DOS names, over the host's
// directory: `\` separates like `/`; a drive X: is the directory
// ROLLCALL_DRIVE_X names; names are found whatever their ASCII case; device
// names (LPT1, PRN, NUL, CON, ...) are recognised in any directory. The
// printer is ROLLCALL_LPT1: a path (default /dev/lp0) or `|command`.
class DosFileSystem : public FileSystem {
 public:
  // A name without a drive or a leading separator starts at the host
  // directory `home`.
  DosFileSystem(HostDirectory& host, EnvironmentLookup environment,
                std::string home = ".");

  void checkPrinterSettings() override;
  void protectBoardFiles(std::string_view systemDataFile,
                         std::string_view userFile) override;
  std::optional<std::string> boardFileOnStandardOutput() override;
  std::optional<std::string> boardFileOnStandardError() override;
  std::unique_ptr<RandomAccessFile> findSystemDataFile(
      std::string_view name) override;

  std::unique_ptr<RandomAccessFile> openSystemDataFile(
      std::string_view name) override;
  bool createdSystemDataFile() const override { return createdSystemData_; }
  std::unique_ptr<RandomAccessFile> openUserFile(
      std::string_view name) override;
  std::unique_ptr<ByteSink> openOutput(std::string_view name) override;
  std::unique_ptr<ByteSink> openPrinter() override;
  std::string printerLocation() override;

  // Opens the board file `name` for reading only, as the export reads the
  // board: it is never created, emptied or written. NUL holds no bytes.
  // Throws RunError "PATH: reason", PATH the host path tried and the
  // reason the host's own ("No such file or directory", ...).
  ReadOnlyBoardFile openReadOnly(std::string_view name);

 private:
  enum class BoardFile { kSystemData, kUsers };

  // A name as the host is to see it: a device, or a path.
  struct Located {
    DosDevice device = DosDevice::kNone;
    HostPath path;
  };
  Located locate(std::string_view name) const;

  // The board file that `opened` is, named as the host finds it.
  std::optional<std::string> boardFileThatIs(
      const std::optional<FileIdentity>& opened);

  // openOutput, with the host's faults as the look-up meets them.
  std::unique_ptr<ByteSink> openOutputNamed(std::string_view name);

  // The two board files are opened alike; the system data file is
  // remembered as it was opened, and taken as opened when it grants
  // writing alone; the user file is opened in its held folder once the
  // board's files are named.
  std::unique_ptr<RandomAccessFile> openBoardFile(std::string_view name,
                                                  BoardFile which);

  // The board files: the system data file as it was opened, the user file
  // in its held folder, and both where the host finds them by name now.
  BoardFileGuard boardFileGuard() const;

  HostDirectory& host_;
  EnvironmentLookup environment_;
  std::string home_;
  std::vector<std::string> boardFiles_;
  // The system data file the run read, and the name it was opened by.
  std::string openedSystemDataName_;
  std::optional<FileIdentity> openedSystemData_;
  bool createdSystemData_ = false;
  // The folder of the user file, from the moment the board's files are
  // named.
  BoardFolder userFileFolder_;
};

}  // namespace rollcall
