#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/board_folder.h"
#include "platform/environment.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"

namespace rollcall {

// The host's files and devices, with DOS names mapped onto a Linux host:
// `\` separates like `/`; a drive X: is the directory ROLLCALL_DRIVE_X names;
// names are found whatever their ASCII case; device names (LPT1, PRN, NUL,
// CON, ...) are recognised in any directory. The printer is ROLLCALL_LPT1:
// a path (default /dev/lp0) or `|command`.
class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(EnvironmentLookup environment = ProcessEnvironment);

  void checkPrinterSettings() override;
  void protectBoardFiles(std::string_view systemDataFile,
                         std::string_view userFile) override;

  std::unique_ptr<RandomAccessFile> openBytes(std::string_view name) override;
  std::unique_ptr<RandomAccessFile> openRecords(std::string_view name) override;
  std::unique_ptr<ByteSink> openOutput(std::string_view name) override;
  std::unique_ptr<ByteSink> openPrinter() override;
  std::string printerLocation() override;
  std::optional<std::string> setting(std::string_view name) override;

 private:
  // The board files: the system data file as it was opened, the user file
  // in its held folder, and both where the host finds them by name now.
  BoardFileGuard boardFileGuard() const;

  EnvironmentLookup environment_;
  std::vector<std::string> boardFiles_;
  // The system data file the run read, and the name it was opened by.
  std::string openedBytesName_;
  std::optional<FileIdentity> openedBytes_;
  // The folder of the user file, from the moment the board's files are
  // named.
  BoardFolder userFileFolder_;
};

}  // namespace rollcall
