#include "report/page_layout.h"

#include <algorithm>
#include <array>

#include "print/composed_line.h"
#include "print/number_text.h"
#include "print/print_line.h"
#include "report/credit_lines.h"

namespace rollcall {

bool PageBreakDue(const PageSettings& page) {
  return page.pageLength != 0 && page.pageLength < page.lineCount + kEntryLines;
}

namespace {

// One closed statement of one text without control bytes: a fixed line.
void PrintFixedLine(PrintChannel& report, std::string_view text) {
  ComposedLine line(report);
  line.label(text);
  line.endLine();
}

}  // namespace

void PrintPageHeader(PageSettings& page, PrintChannel& report) {
  PrintLine(report, "\f");
  {
    ComposedLine line(report);
    line.label(kPageTitle);
    line.tabTo(70);
    // "Page" joined to the number's text, as one item.
    NumberTextBuffer number;
    const std::string_view digits = FloatText(page.pageNumber, number);
    std::array<char, 4 + sizeof(NumberTextBuffer)> item{'P', 'a', 'g', 'e'};
    std::copy(digits.begin(), digits.end(), item.begin() + 4);
    line.label(std::string_view(item.data(), 4 + digits.size()));
    line.endLine();
  }
  for (std::string_view credit : kCreditLines) PrintFixedLine(report, credit);
  PrintFixedLine(report, " ");
  page.pageNumber = page.pageNumber + 1;
  page.lineCount = kHeaderLines;
}

}  // namespace rollcall
