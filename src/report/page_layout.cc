#include "report/page_layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

#include "print/composed_line.h"
#include "print/number_text.h"
#include "print/print_line.h"
#include "report/credit_lines.h"

namespace rollcall {

namespace {

// One closed statement of one text without control bytes: a fixed line.
void PrintFixedLine(PrintChannel& report, std::string_view text) {
  ComposedLine line(report);
  line.label(text);
  line.endLine();
}

// On a file, which has no width, the header's lines are laid out whole:
// its fixed lines are constants copied into the channel's room by fixed
// moves, and only the page number is spelled for each page. Each line is
// handed over as its own statement, as on the other channels, so that an
// abort still comes between two of them.

// `text` and a line end.
template <std::size_t Size>
constexpr std::array<char, Size + 2> WithLineEnd(std::string_view text) {
  std::array<char, Size + 2> line{};
  std::copy(text.begin(), text.end(), line.begin());
  line[Size] = '\r';
  line[Size + 1] = '\n';
  return line;
}

constexpr auto kFormFeedLine = WithLineEnd<1>("\f");
template <std::size_t I>
constexpr auto kCreditLine =
    WithLineEnd<kCreditLines[I].size()>(kCreditLines[I]);
constexpr auto kSpaceLine = WithLineEnd<1>(" ");

constexpr int kPageColumn = 70;
// The title line up to the page number: the title, the spaces to the page
// number's column (the line starts at column 1) and "Page".
constexpr auto kTitleStart = [] {
  constexpr std::string_view kTitle = kPageTitle;
  static_assert(kTitle.size() < kPageColumn - 1);
  std::array<char, kPageColumn - 1 + 4> start{};
  std::fill(start.begin(), start.end(), ' ');
  std::copy(kTitle.begin(), kTitle.end(), start.begin());
  constexpr std::string_view kPage = "Page";
  std::copy(kPage.begin(), kPage.end(), start.end() - 4);
  return start;
}();
static_assert(kTitleStart.size() + sizeof(NumberTextBuffer) + 2 <=
              PrintChannel::kComposedLineSize);

template <std::size_t Size>
void HandOverLine(PrintChannel& report, const std::array<char, Size>& line) {
  char* const room = report.composeRoom().data();
  std::memcpy(room, line.data(), Size);
  report.printComposedLine(std::string_view(room, Size));
}

template <std::size_t... I>
void HandOverCreditLines(PrintChannel& report, std::index_sequence<I...>) {
  static_assert(sizeof...(I) == kCreditLines.size());
  (HandOverLine(report, kCreditLine<I>), ...);
}

void PrintComposedHeader(float pageNumber, PrintChannel& report) {
  HandOverLine(report, kFormFeedLine);
  {
    char* const room = report.composeRoom().data();
    char* out = room;
    std::memcpy(out, kTitleStart.data(), kTitleStart.size());
    out += kTitleStart.size();
    if (pageNumber >= 1 && pageNumber < 1e7f &&
        pageNumber == static_cast<float>(static_cast<int>(pageNumber))) {
      // The page numbers of every real report: a space and the digits, as
      // FloatText spells them, straight into the line.
      *out++ = ' ';
      out = std::to_chars(out, out + 7, static_cast<int>(pageNumber)).ptr;
    } else {
      NumberTextBuffer number;
      const std::string_view text = FloatText(pageNumber, number);
      std::memcpy(out, text.data(), text.size());
      out += text.size();
    }
    *out++ = '\r';
    *out++ = '\n';
    report.printComposedLine(
        std::string_view(room, static_cast<std::size_t>(out - room)));
  }
  HandOverCreditLines(report, std::make_index_sequence<kCreditLines.size()>());
  HandOverLine(report, kSpaceLine);
}

}  // namespace

void PrintPageHeader(PageSettings& page, PrintChannel& report) {
  if (report.takesComposedText()) {
    PrintComposedHeader(page.pageNumber, report);
    page.pageNumber = page.pageNumber + 1;
    page.lineCount = kHeaderLines;
    return;
  }
  PrintLine(report, "\f");
  {
    ComposedLine line(report);
    line.label(kPageTitle);
    line.tabTo(kPageColumn);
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
