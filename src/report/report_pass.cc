#include "report/report_pass.h"

#include <algorithm>

#include "platform/abort_signal.h"
#include "report/user_entry.h"
#include "userdata/user_file.h"

namespace rollcall {

void RunReportPass(FileSystem& fileSystem, std::string_view userFileDirectory,
                   NameIndex& index, UserRecord& buffer, PageSettings& page,
                   PrintChannel& console, PrintChannel& report) {
  LookForAbort();
  console.printText("");
  console.endLine();
  LookForAbort();
  console.printText("Total Entries:");
  console.printNumber(index.entryCount);
  console.endLine();
  LookForAbort();
  report.printText("Total Entries:");
  report.printNumber(index.entryCount);
  report.endLine();

  const std::int32_t indexed = index.entryCount;
  LookForAbort();
  UserFile file = UserFile::Open(fileSystem, userFileDirectory);
  // A file that grew past the index's capacity since the index was built
  // is refused as the first pass refuses it.
  index.entryCount = EntriesFor(file.recordCount());
  const std::int32_t last = std::min(index.entryCount, indexed);
  for (std::int32_t e = 1; e <= last; ++e) {
    LookForAbort();
    file.readRecord(static_cast<std::int32_t>(index.recordNumber[e]), buffer);
    PrintUserEntry(buffer, page, report);
  }
}

void PrintClosingFormFeed(PrintChannel& report) {
  LookForAbort();
  report.printText("\f");
  report.endLine();
}

}  // namespace rollcall
