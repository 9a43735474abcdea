#pragma once

#include <memory>
#include <string>

#include "platform/export_host.h"
#include "support/memory_host_directory.h"

namespace rollcall::testing {

// The export's host services over a host directory in memory: a named
// output is a plain file of `files` (by its key), written whole at
// commit(), or one of its devices (`files.outputs`); standard output and
// standard error are strings.
class MemoryExportHost : public ExportHost {
 public:
  explicit MemoryExportHost(MemoryHostDirectory& files) : files_(files) {}

  bool errorTerminal = false;
  std::string standardError;
  std::string standardOutput;
  // Whether the run has taken over the abort signals.
  bool abortSignalsMarked = false;
  // Not 0: the signal that arrives as soon as the run has taken them over.
  int signalOnceMarked = 0;

  void markAbortSignals() override;
  bool errorIsTerminal() override { return errorTerminal; }
  void writeError(std::string_view text) override {
    standardError.append(text);
  }
  std::unique_ptr<ExportSink> openStandardOutput(
      const std::string& name, const OpenedFileCheck& check) override;
  std::unique_ptr<ExportSink> openFile(const std::string& path,
                                       OutputPlaceCheck check,
                                       const OpenedFileCheck& opened) override;

 private:
  MemoryHostDirectory& files_;
};

}  // namespace rollcall::testing
