#include "platform/posix_export_host.h"

#include <unistd.h>

#include <cerrno>

#include "platform/environment.h"
#include "platform/export_output.h"
#include "platform/signal_dispositions.h"

namespace rollcall {

std::optional<std::string> PosixExportHost::setting(std::string_view name) {
  return ProcessEnvironment(name);
}

void PosixExportHost::markAbortSignals() { MarkAbortSignals(); }

bool PosixExportHost::errorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void PosixExportHost::writeError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    // The one line that says why the export failed is not lost to a
    // signal.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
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
