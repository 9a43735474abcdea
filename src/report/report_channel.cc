#include "report/report_channel.h"

#include "platform/run_error.h"

namespace rollcall {

void ReportChannel::close() {
  channel.flush();
  sink->close();
}

ReportChannel OpenReportChannel(FileSystem& fileSystem,
                                std::string_view fileName) {
  if (fileName.empty()) {
    std::unique_ptr<ByteSink> printer = fileSystem.openPrinter();
    PrintChannel channel = PrintChannel::Printer(*printer);
    return ReportChannel{std::move(printer), std::move(channel)};
  }
  std::unique_ptr<ByteSink> file = UnderErrorAbort(
      ErrorAbort::kOutputFile, [&] { return fileSystem.openOutput(fileName); });
  PrintChannel channel = PrintChannel::File(*file);
  return ReportChannel{std::move(file), std::move(channel)};
}

}  // namespace rollcall
