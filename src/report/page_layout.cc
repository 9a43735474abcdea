#include "report/page_layout.h"

#include "platform/abort_signal.h"
#include "print/print_line.h"
#include "report/credit_lines.h"

namespace rollcall {

bool PageBreakDue(const PageSettings& page) {
  return page.pageLength != 0 && page.pageLength < page.lineCount + kEntryLines;
}

void PrintPageHeader(PageSettings& page, PrintChannel& report) {
  PrintLine(report, "\f");
  LookForAbort();
  report.printText(kPageTitle);
  report.tabTo(70);
  report.printText("Page" + PrintChannel::numberText(page.pageNumber));
  report.endLine();
  for (std::string_view line : kCreditLines) {
    PrintLine(report, line);
  }
  PrintLine(report, " ");
  page.pageNumber = page.pageNumber + 1;
  page.lineCount = kHeaderLines;
}

}  // namespace rollcall
