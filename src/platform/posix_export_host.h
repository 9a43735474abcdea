#pragma once

#include "platform/export_host.h"

namespace rollcall {

// The export's host services on this Linux host: the process's
// environment, signals and standard descriptors, and named outputs
// replaced whole (ExportOutput).
class PosixExportHost : public ExportHost {
 public:
  void markAbortSignals() override;
  bool errorIsTerminal() override;
  void writeError(std::string_view text) override;
  std::unique_ptr<ExportSink> openStandardOutput(
      const std::string& name, const OpenedFileCheck& check) override;
  std::unique_ptr<ExportSink> openFile(const std::string& path,
                                       OutputPlaceCheck check,
                                       const OpenedFileCheck& opened) override;
};

}  // namespace rollcall
