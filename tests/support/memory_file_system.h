#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "support/memory_sink.h"

namespace rollcall::testing {

// Files held in memory under their exact names, for tests of the layers
// above dos/. Missing files opened as board files are created empty;
// `failOpen` makes the opening of a name throw a RunError with that message.
// It knows no DOS rule: names are exact, and no board file is refused;
// the rules are tested over a MemoryHostDirectory (support/).
class MemoryFileSystem : public FileSystem {
 public:
  void checkPrinterSettings() override;
  void protectBoardFiles(std::string_view systemDataFile,
                         std::string_view userFile) override;
  std::unique_ptr<RandomAccessFile> openSystemDataFile(
      std::string_view name) override;
  std::unique_ptr<RandomAccessFile> openUserFile(
      std::string_view name) override;
  std::unique_ptr<ByteSink> openOutput(std::string_view name) override;
  std::unique_ptr<ByteSink> openPrinter() override;
  std::string printerLocation() override { return "LPT1:"; }

  std::map<std::string, std::string, std::less<>> files;
  std::map<std::string, std::string, std::less<>> failOpen;
  // What was written to each output name, and to the printer ("LPT1:").
  std::map<std::string, std::shared_ptr<MemorySink>, std::less<>> outputs;
  std::string printerFailure;   // when set, openPrinter throws it
  std::string settingsFailure;  // when set, checkPrinterSettings throws it

 private:
  std::unique_ptr<RandomAccessFile> openBoardFile(std::string_view name);
};

// The host's environment settings (ROLLCALL_CHARSET, ...) for a run.
struct MemoryEnvironment {
  std::map<std::string, std::string, std::less<>> values;
  EnvironmentLookup lookup() const {
    return [this](std::string_view name) -> std::optional<std::string> {
      auto found = values.find(name);
      if (found == values.end()) return std::nullopt;
      return found->second;
    };
  }
};

}  // namespace rollcall::testing
