#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/memory_sink.h"

namespace rollcall::testing {

// Files held in memory under their exact names, for tests of the layers
// above the platform. Missing files opened as board files are created empty;
// `failOpen` makes the opening of a name throw a RunError with that message.
// A report file named as a protected board file, whatever the ASCII case,
// is refused with "Permission denied", as the host refuses it by any name.
class MemoryFileSystem : public FileSystem {
 public:
  void checkPrinterSettings() override;
  void protectBoardFiles(std::string_view systemDataFile,
                         std::string_view userFile) override;
  std::unique_ptr<RandomAccessFile> openBytes(std::string_view name) override;
  std::unique_ptr<RandomAccessFile> openRecords(std::string_view name) override;
  std::unique_ptr<ByteSink> openOutput(std::string_view name) override;
  std::unique_ptr<ByteSink> openPrinter() override;
  std::optional<std::string> setting(std::string_view name) override {
    auto found = settings.find(name);
    if (found == settings.end()) return std::nullopt;
    return found->second;
  }

  std::map<std::string, std::string, std::less<>> files;
  std::map<std::string, std::string, std::less<>> failOpen;
  // What was written to each output name, and to the printer ("LPT1:").
  std::map<std::string, std::shared_ptr<MemorySink>, std::less<>> outputs;
  std::string printerFailure;   // when set, openPrinter throws it
  std::string settingsFailure;  // when set, checkPrinterSettings throws it
  // The names protectBoardFiles was given, system data file first.
  std::vector<std::string> boardFiles;
  // The host's environment settings (ROLLCALL_CHARSET, ...).
  std::map<std::string, std::string, std::less<>> settings;

 private:
  std::unique_ptr<RandomAccessFile> openBoardFile(std::string_view name);
};

}  // namespace rollcall::testing
