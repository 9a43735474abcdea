#include "export/export_destination.h"

#include "dos/host_messages.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

// The guard's refusal, saying why a plain "Permission denied" met a file
// the user may well have every right to.
template <class Check>
void Refused(Check&& check) {
  try {
    check();
  } catch (const RunError& error) {
    throw RunError(ProgramMessage(error) + " (a board file)");
  }
}

}  // namespace

std::unique_ptr<ExportSink> OpenExportOutput(ExportHost& host,
                                             const std::string& output,
                                             const BoardFileGuard& guard) {
  const auto opened = [&guard](const OpenedIdentity& identity) {
    Refused([&] { guard.checkOpened(identity()); });
  };
  if (output == "-") {
    return host.openStandardOutput(kStandardOutputName, opened);
  }
  return host.openFile(
      output,
      [guard](const OutputPlace& place) {
        Refused(
            [&] { guard.checkEntry(place.folder, place.name, place.file); });
      },
      opened);
}

}  // namespace rollcall
