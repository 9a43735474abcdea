#include "export/export_destination.h"

#include "dos/host_messages.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

// The guard's refusal, named by the output and saying why a plain
// "Permission denied" met a file the user may well have every right to.
template <class Check>
void Refused(const std::string& output, Check&& check) {
  try {
    check();
  } catch (const RunError& error) {
    throw RunError(output + ": " + ProgramMessage(error) + " (a board file)");
  }
}

}  // namespace

std::unique_ptr<ExportSink> OpenExportOutput(ExportHost& host,
                                             const std::string& output,
                                             const BoardFileGuard& guard) {
  const std::string name = output == "-" ? kStandardOutputName : output;
  const auto opened = [&guard, &name](const OpenedIdentity& identity) {
    Refused(name, [&] { guard.checkOpened(identity()); });
  };
  if (output == "-") return host.openStandardOutput(name, opened);
  return host.openFile(
      output,
      [guard, name](const OutputPlace& place) {
        Refused(name, [&] {
          guard.checkEntry(place.folder, place.name, place.file);
        });
      },
      opened);
}

}  // namespace rollcall
