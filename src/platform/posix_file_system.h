#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace rollcall {

class BoardFileGuard;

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
  // The board files where the host finds them now.
  BoardFileGuard boardFileGuard() const;

  EnvironmentLookup environment_;
  std::vector<std::string> boardFiles_;
};

}  // namespace rollcall
