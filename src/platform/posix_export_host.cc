#include "platform/posix_export_host.h"

#include <unistd.h>

#include "platform/export_output.h"
#include "platform/signal_dispositions.h"
#include "platform/standard_descriptors.h"

namespace rollcall {

void PosixExportHost::markAbortSignals() { MarkAbortSignals(); }

bool PosixExportHost::errorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void PosixExportHost::writeError(std::string_view text) {
  WriteWhole(STDERR_FILENO, text);
}

std::unique_ptr<ExportSink> PosixExportHost::openStandardOutput(
    const std::string& name, const OpenedFileCheck& check) {
  return std::make_unique<ExportOutput>(
      ExportOutput::StandardOutput(name, check));
}

std::unique_ptr<ExportSink> PosixExportHost::openFile(
    const std::string& path, OutputPlaceCheck check,
    const OpenedFileCheck& opened) {
  return std::make_unique<ExportOutput>(
      ExportOutput::File(path, std::move(check), opened));
}

}  // namespace rollcall
