#include "report/user_entry.h"

#include <string>

#include "platform/abort_signal.h"
#include "print/print_line.h"

namespace rollcall {

namespace {

// Lines 7 and 8: two counters, the second at column 24.
void CounterLine(PrintChannel& report, std::string_view firstLabel,
                 std::int32_t first, std::string_view secondLabel,
                 std::int32_t second) {
  LookForAbort();
  report.tabTo(2);
  report.printText(firstLabel);
  report.printNumber(first);
  report.tabTo(24);
  report.printText(secondLabel);
  report.printNumber(second);
  report.endLine();
}

}  // namespace

void PrintUserEntry(const UserRecord& record, PageSettings& page,
                    PrintChannel& report) {
  if (PageBreakDue(page)) PrintPageHeader(page, report);

  static const std::string kRule(79, '*');
  PrintLine(report, kRule);

  PrintLine(report, "");

  LookForAbort();
  report.printText("User Name: ");
  report.printText(record.userName);
  report.tabTo(40);
  report.printText("Security Level:");
  report.printNumber(record.securityLevel);
  report.endLine();

  PrintLine(report, " ");

  LookForAbort();
  report.tabTo(2);
  report.printText("Phone: ");
  report.printText(record.phone);
  report.tabTo(23);
  report.printText("Address: ");
  report.printText(record.address);
  report.tabTo(62);
  report.printText("Password: ");
  report.printText(kPasswordMask);
  report.endLine();

  LookForAbort();
  report.tabTo(2);
  report.printText("Last on: ");
  report.printText(record.lastOn);
  report.tabTo(24);
  report.printText("Times on:");
  report.printNumber(record.timesOn);
  report.tabTo(39);
  report.printText("Birth date: ");
  report.printText(record.birthDate);
  report.endLine();

  CounterLine(report, "Uploads:", record.uploads,
              "Downloads:", record.downloads);
  CounterLine(report, "K Uploaded:", record.kUploaded,
              "K Downloaded:", record.kDownloaded);

  page.lineCount = page.lineCount + kEntryLines;
}

}  // namespace rollcall
