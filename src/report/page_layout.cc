#include "report/page_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "print/composed_line.h"
#include "print/number_text.h"
#include "report/credit_lines.h"

namespace rollcall {

namespace {

constexpr int kPageColumn = 70;

// The header's seven lines, stated once for both kinds of line.
template <typename Line>
void StateHeader(float pageNumber, Line& line) {
  line.text("\f");
  line.endLine();
  line.label(kPageTitle);
  line.tabTo(kPageColumn);
  // "Page" joined to the number's text, as one item.
  NumberTextBuffer number;
  const std::string_view digits = FloatText(pageNumber, number);
  std::array<char, 4 + sizeof(NumberTextBuffer)> item{'P', 'a', 'g', 'e'};
  std::copy(digits.begin(), digits.end(), item.begin() + 4);
  line.label(std::string_view(item.data(), 4 + digits.size()));
  line.endLine();
  for (std::string_view credit : kCreditLines) {
    line.label(credit);
    line.endLine();
  }
  line.label(" ");
  line.endLine();
}

// The most the header lays out: each line at most 80 characters and its
// line end, and what its tab stop stores past its spaces.
static_assert(kPageTitle.size() < kPageColumn - 1 &&
              (2 + kCreditLines.size()) * (80 + 2) + 3 +
                      ComposedLine::kTabStore <=
                  PrintChannel::kLaidOutSize);

}  // namespace

void PrintPageHeader(PageSettings& page, PrintChannel& report) {
  PrintStatements(report, true,
                  [&](auto& line) { StateHeader(page.pageNumber, line); });
  page.pageNumber = page.pageNumber + 1;
  page.lineCount = kHeaderLines;
}

}  // namespace rollcall
