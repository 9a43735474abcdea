#include "report/report_pass.h"

#include <algorithm>

#include "platform/run_error.h"
#include "print/print_line.h"
#include "report/user_entry.h"
#include "userdata/user_file.h"

namespace rollcall {

namespace {

// Runs `read`, a reading of the user file: an error raised inside it is
// thrown as the user file's.
template <class Read>
auto ReadingUserFile(Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const RunError& error) {
    throw UserFileError(error);
  }
}

}  // namespace

void RunReportPass(FileSystem& fileSystem, std::string_view userFileDirectory,
                   NameIndex& index, PageSettings& page, PrintChannel& console,
                   PrintChannel& report) {
  PrintLine(console, "");
  console.printText("Total Entries:");
  console.printNumber(index.entryCount);
  console.endLine();
  report.printText("Total Entries:");
  report.printNumber(index.entryCount);
  report.endLine();

  const std::int32_t indexed = index.entryCount;
  // The user file is read while the report is written: its failures name
  // the user file, not the report.
  UserFile file = ReadingUserFile(
      [&] { return UserFile::Open(fileSystem, userFileDirectory); });
  // A file that grew past the index's capacity since the index was built
  // is refused as the first pass refuses it.
  index.entryCount =
      ReadingUserFile([&] { return EntriesFor(file.recordCount()); });
  const std::int32_t last = std::min(index.entryCount, indexed);
  // Records come in key order, so the file is read whole, once: every
  // record printed lies in it. A record number past the recount (a file
  // that shrank) is read by itself.
  ReadingUserFile([&] { file.readFieldsAhead(1, last); });
  for (std::int32_t e = 1; e <= last; ++e) {
    // The entry is printed from the file's own buffer, where the record's
    // texts lie, without a copy of them.
    const UserRecordView record = ReadingUserFile([&] {
      return file.readRecordView(
          static_cast<std::int32_t>(index.recordNumber[e]));
    });
    PrintUserEntry(record, page, report);
  }
}

void PrintClosingFormFeed(PrintChannel& report) { PrintLine(report, "\f"); }

}  // namespace rollcall
