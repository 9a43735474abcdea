#include "report/report_channel.h"

#include "print/cp437_utf8_sink.h"

namespace rollcall {

void ReportChannel::close() {
  channel.flush();
  sink->close();
}

ReportChannel OpenReportChannel(FileSystem& fileSystem,
                                std::string_view fileName,
                                CharacterSet characterSet) {
  const bool printer = fileName.empty();
  std::unique_ptr<ByteSink> sink =
      printer ? fileSystem.openPrinter() : fileSystem.openOutput(fileName);
  if (characterSet == CharacterSet::kUtf8) {
    const bool inBlocks = !printer && !sink->writesEachStatementAtOnce();
    sink = std::make_unique<Cp437Utf8Sink>(
        std::move(sink), inBlocks ? Cp437Utf8Sink::Delivery::kInBlocks
                                  : Cp437Utf8Sink::Delivery::kAsWritten);
  }
  PrintChannel channel =
      printer ? PrintChannel::Printer(*sink) : PrintChannel::File(*sink);
  return ReportChannel{std::move(sink), std::move(channel)};
}

}  // namespace rollcall
