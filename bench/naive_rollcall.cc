// The listing as a sysop would write it in an afternoon, to measure rollcall
// against: the user file read once from start to end, whole records with
// fread through stdio's buffer (no seek) and kept in memory, the names
// sorted with std::sort, the report written with fprintf through stdio's
// buffer, the counter with printf on standard output. It produces the
// same report as rollcall for a board of plain generated users (distinct
// names, the default page length, a report file); it knows nothing of
// DOS names, devices, aborts or odd record contents.
//
//   naive_rollcall USER_FILE REPORT_FILE

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "report/credit_lines.h"
#include "report/page_layout.h"
#include "report/user_entry.h"
#include "run/banner.h"

namespace {

constexpr long kRecordSize = 315;
constexpr int kEntriesPerPage = 6;

using Record = std::array<char, kRecordSize>;

struct Entry {
  std::string key;
  long record;
};

// A report line being written, with its column for the tab stops.
class Report {
 public:
  explicit Report(std::FILE* file) : file_(file) {}

  void text(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    for (char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      column_ = byte == '\r' ? 0 : column_ + (byte >= 0x20);
    }
  }
  void number(long value) { column_ += std::fprintf(file_, "% ld ", value); }
  void tab(int n) {
    if (column_ > n - 1) end();
    while (column_ < n - 1) {
      std::fputc(' ', file_);
      ++column_;
    }
  }
  void end() {
    std::fputs("\r\n", file_);
    column_ = 0;
  }
  void line(std::string_view bytes) {
    text(bytes);
    end();
  }

 private:
  std::FILE* file_;
  int column_ = 0;
};

std::string_view Text(const char* record, int lengthAt, int width) {
  int length = static_cast<unsigned char>(record[lengthAt]);
  return std::string_view(record + lengthAt + 1, std::min(length, width));
}

long Int(const char* record, int at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(record[at + i]);
  }
  return width == 2 ? static_cast<std::int16_t>(value)
                    : static_cast<std::int32_t>(value);
}

std::string Key(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  const std::size_t space = name.find(' ');
  if (space == std::string_view::npos) return std::string(name) += name;
  return std::string(name.substr(space + 1)) += name.substr(0, space);
}

void Banner(Report& report) {
  report.line(rollcall::kBannerTitle);
  for (std::string_view credit : rollcall::kCreditLines) report.line(credit);
  report.line(" ");
}

void PageHeader(Report& report, int page) {
  report.line("\f");
  report.text(rollcall::kPageTitle);
  report.tab(70);
  report.text("Page " + std::to_string(page));
  report.end();
  for (std::string_view credit : rollcall::kCreditLines) report.line(credit);
  report.line(" ");
}

void PrintEntry(Report& report, const char* r) {
  report.line(std::string(79, '*'));
  report.line("");
  report.text("User Name: ");
  report.text(Text(r, 0, 30));
  report.tab(40);
  report.text("Security Level:");
  report.number(Int(r, 114, 2));
  report.end();
  report.line(" ");
  report.tab(2);
  report.text("Phone: ");
  report.text(Text(r, 92, 12));
  report.tab(23);
  report.text("Address: ");
  report.text(Text(r, 31, 30));
  report.tab(62);
  report.text("Password: ");
  report.text(rollcall::kPasswordMask);
  report.end();
  report.tab(2);
  report.text("Last on: ");
  report.text(std::string_view(r + 78, 8));
  report.tab(24);
  report.text("Times on:");
  report.number(Int(r, 132, 2));
  report.tab(39);
  report.text("Birth date: ");
  report.text(std::string_view(r + 106, 8));
  report.end();
  report.tab(2);
  report.text("Uploads:");
  report.number(Int(r, 116, 4));
  report.tab(24);
  report.text("Downloads:");
  report.number(Int(r, 120, 4));
  report.end();
  report.tab(2);
  report.text("K Uploaded:");
  report.number(Int(r, 124, 4));
  report.tab(24);
  report.text("K Downloaded:");
  report.number(Int(r, 128, 4));
  report.end();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: naive_rollcall USER_FILE REPORT_FILE\n");
    return 2;
  }
  std::FILE* users = std::fopen(argv[1], "rb");
  std::FILE* out = std::fopen(argv[2], "wb");
  if (users == nullptr || out == nullptr) {
    std::perror("naive_rollcall");
    return 1;
  }
  std::printf("%s\n", rollcall::kBannerTitle);
  std::printf("Reading the user file - please wait...\n");
  Report report(out);
  Banner(report);

  // Whole records until the end; a last one cut short counts, padded with
  // zeros, when at least half of it is there, as the board's rule has it.
  std::vector<Record> records;
  std::vector<Entry> index;
  Record record;
  for (;;) {
    record.fill(0);
    const std::size_t got = std::fread(record.data(), 1, record.size(), users);
    if (got < static_cast<std::size_t>(kRecordSize + 1) / 2) break;
    records.push_back(record);
    const long i = static_cast<long>(records.size());
    std::printf("\rReading Record %ld ", i);
    index.push_back({Key(Text(record.data(), 0, 30)), i});
    if (got < record.size()) break;
  }
  const long count = static_cast<long>(records.size());
  std::printf("\nReading Completed\nSort of file begining\n");
  std::sort(index.begin(), index.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::printf("sort of file ended\n\nTotal Entries: %ld\n", count);

  report.text("Total Entries:");
  report.number(count);
  report.end();
  int page = 1;
  for (std::size_t e = 0; e < index.size(); ++e) {
    if (e % kEntriesPerPage == 0) PageHeader(report, page++);
    PrintEntry(report, records[index[e].record - 1].data());
  }
  report.line("\f");
  std::fclose(users);
  return std::fclose(out) == 0 ? 0 : 1;
}
