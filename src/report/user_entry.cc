#include "report/user_entry.h"

#include <string>

#include "print/composed_line.h"
#include "print/print_line.h"

namespace rollcall {

namespace {

// Lines 7 and 8: two counters, the second at column 24. The labels' sizes
// are part of each line's code, so that they are copied by fixed moves.
// Kept out of the entry's own code, which the compiler otherwise leaves
// too large to spell the numbers' digits in place.
template <std::size_t FirstSize, std::size_t SecondSize>
[[gnu::noinline]] void CounterLine(PrintChannel& report,
                                   const char (&firstLabel)[FirstSize],
                                   std::int32_t first,
                                   const char (&secondLabel)[SecondSize],
                                   std::int32_t second) {
  ComposedLine line(report);
  line.tabTo(2);
  line.label(std::string_view(firstLabel, FirstSize - 1));
  line.number(first);
  line.tabTo(24);
  line.label(std::string_view(secondLabel, SecondSize - 1));
  line.number(second);
  line.endLine();
}

constexpr std::string_view kRule =
    "*******************************************************************"
    "************";
static_assert(kRule.size() == 79);

}  // namespace

void PrintUserEntry(const UserRecordView& record, PageSettings& page,
                    PrintChannel& report) {
  if (PageBreakDue(page)) PrintPageHeader(page, report);

  {
    ComposedLine line(report);
    line.label(kRule);
    line.endLine();
  }

  ComposedLine(report).endLine();

  {
    ComposedLine line(report);
    line.label("User Name: ");
    line.text(record.userName);
    line.tabTo(40);
    line.label("Security Level:");
    line.number(record.securityLevel);
    line.endLine();
  }

  {
    ComposedLine line(report);
    line.label(" ");
    line.endLine();
  }

  {
    ComposedLine line(report);
    line.tabTo(2);
    line.label("Phone: ");
    line.text(record.phone);
    line.tabTo(23);
    line.label("Address: ");
    line.text(record.address);
    line.tabTo(62);
    line.label("Password: ");
    line.label(kPasswordMask);
    line.endLine();
  }

  {
    ComposedLine line(report);
    line.tabTo(2);
    line.label("Last on: ");
    line.text(record.lastOn);
    line.tabTo(24);
    line.label("Times on:");
    line.number(record.timesOn);
    line.tabTo(39);
    line.label("Birth date: ");
    line.text(record.birthDate);
    line.endLine();
  }

  CounterLine(report, "Uploads:", record.uploads,
              "Downloads:", record.downloads);
  CounterLine(report, "K Uploaded:", record.kUploaded,
              "K Downloaded:", record.kDownloaded);

  page.lineCount = page.lineCount + kEntryLines;
}

}  // namespace rollcall
