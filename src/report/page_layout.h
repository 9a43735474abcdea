#pragma once

#include <string_view>

#include "print/print_channel.h"

namespace rollcall {

// The page settings of the report, single-precision values compared as
// such: lines per page (0: no page headers), the lines used on the current
// page as the report counts them, and the number of the next page header.
struct PageSettings {
  float pageLength = 60;
  float lineCount = 9999;
  float pageNumber = 1;
};

// The lines one entry adds to the line count, whatever it really took.
inline constexpr float kEntryLines = 8;
// The line count right after a page header.
inline constexpr float kHeaderLines = 6;

// The title line of every page header.
inline constexpr std::string_view kPageTitle =
    "ROLLCALL: Corvane Utility Program";

// True when a page header must come before the next entry: a page length
// other than 0 below line count + 8 (equality is no break). Inline: it is
// asked before every entry.
inline bool PageBreakDue(const PageSettings& page) {
  return page.pageLength != 0 && page.pageLength < page.lineCount + kEntryLines;
}

// The form-feed line, the title with "Page n" at column 70, the four credit
// lines and a line of one space; then the next page number and line count 6.
void PrintPageHeader(PageSettings& page, PrintChannel& report);

}  // namespace rollcall
