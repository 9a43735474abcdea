#include "report/user_entry.h"

#include <cstddef>
#include <string_view>

#include "print/composed_line.h"

namespace rollcall {

namespace {

constexpr std::string_view kRule =
    "*******************************************************************"
    "************";
static_assert(kRule.size() == 79);

// The eight lines of the entry, stated once for both kinds of line.
template <typename Line>
void StateEntry(const UserRecordView& record, Line& line) {
  line.label(kRule);
  line.endLine();

  line.endLine();

  line.label("User Name: ");
  line.text(record.userName);
  line.tabTo(40);
  line.label("Security Level:");
  line.number(record.securityLevel);
  line.endLine();

  line.label(" ");
  line.endLine();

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

  line.tabTo(2);
  line.label("Uploads:");
  line.number(record.uploads);
  line.tabTo(24);
  line.label("Downloads:");
  line.number(record.downloads);
  line.endLine();

  line.tabTo(2);
  line.label("K Uploaded:");
  line.number(record.kUploaded);
  line.tabTo(24);
  line.label("K Downloaded:");
  line.number(record.kDownloaded);
  line.endLine();
}

// Texts shorter than this are laid out whole on a disk file, as every field
// of a record read from the user file is.
constexpr std::size_t kShortText = 32;

bool HasShortTexts(const UserRecordView& record) {
  return (record.userName.size() | record.address.size() | record.phone.size() |
          record.lastOn.size() | record.birthDate.size()) < kShortText;
}

// The most an entry of short texts lays out: its labels (the rule, the
// mask) and line ends; five texts; six numbers of a sign, ten digits and a
// space; eleven tab stops, each a line end and the spaces to its column;
// and what the last tab stop stores past its spaces.
constexpr std::size_t kLabelBytes =
    79 + 11 + 15 + 1 + 7 + 9 + 10 + 8 + 9 + 9 + 12 + 8 + 10 + 11 + 13 + 8 * 2;
constexpr std::size_t kTabBytes =
    11 * 2 + 39 + 1 + 22 + 61 + 1 + 23 + 38 + 1 + 23 + 1 + 23;
static_assert(kLabelBytes + 5 * (kShortText - 1) + 6 * 12 + kTabBytes +
                  ComposedLine::kTabStore <=
              PrintChannel::kLaidOutSize);

}  // namespace

void PrintUserEntry(const UserRecordView& record, PageSettings& page,
                    PrintChannel& report) {
  if (PageBreakDue(page)) [[unlikely]] {
    PrintPageHeader(page, report);
  }
  PrintStatements(report, HasShortTexts(record),
                  [&](auto& line) { StateEntry(record, line); });
  page.lineCount = page.lineCount + kEntryLines;
}

}  // namespace rollcall
