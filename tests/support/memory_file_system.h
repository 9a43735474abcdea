#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "support/memory_sink.h"

namespace rollcall::testing {

// Files held in memory under their exact names, for tests of the layers
// above the platform. Missing files opened as board files are created empty;
// `failOpen` makes the opening of a name throw a RunError with that message.
class MemoryFileSystem : public FileSystem {
 public:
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
  std::string printerFailure;  // when set, openPrinter throws it
  // The host's environment settings (ROLLCALL_CHARSET, ...).
  std::map<std::string, std::string, std::less<>> settings;

 private:
  std::unique_ptr<RandomAccessFile> openBoardFile(std::string_view name);
};

}  // namespace rollcall::testing
