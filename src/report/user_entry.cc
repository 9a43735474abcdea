#include "report/user_entry.h"

#include <string>

#include "platform/abort_signal.h"

namespace rollcall {

void PrintUserEntry(const UserRecord& record, PageSettings& page,
                    PrintChannel& report) {
  if (PageBreakDue(page)) PrintPageHeader(page, report);

  static const std::string kRule(79, '*');
  LookForAbort();
  report.printText(kRule);
  report.endLine();

  LookForAbort();
  report.printText("");
  report.endLine();

  LookForAbort();
  report.printText("User Name: ");
  report.printText(record.userName);
  report.tabTo(40);
  report.printText("Security Level:");
  report.printNumber(record.securityLevel);
  report.endLine();

  LookForAbort();
  report.printText(" ");
  report.endLine();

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

  LookForAbort();
  report.tabTo(2);
  report.printText("Uploads:");
  report.printNumber(record.uploads);
  report.tabTo(24);
  report.printText("Downloads:");
  report.printNumber(record.downloads);
  report.endLine();

  LookForAbort();
  report.tabTo(2);
  report.printText("K Uploaded:");
  report.printNumber(record.kUploaded);
  report.tabTo(24);
  report.printText("K Downloaded:");
  report.printNumber(record.kDownloaded);
  report.endLine();

  page.lineCount = page.lineCount + kEntryLines;
}

}  // namespace rollcall
