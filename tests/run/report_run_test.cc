/*
 * Runs the whole program on an in-memory board and checks the report it writes: paging, order of
 * entries, and what is listed when the user file changes during the run. Successful runs go
 * through RunBoard, which sends the report to file R, requires status 0 and returns the report's
 * bytes. A run opens the user file once for the index and again for the listing, and
 * ChangingFileSystem swaps the content between the two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_builder.h"
#include "run/rollcall_run.h"
#include "support/fake_console.h"
#include "support/memory_file_system.h"

namespace rollcall {
namespace {

// Answers that no setting is set, so the machine's own environment cannot change the results.
const EnvironmentLookup NoSettings = [](std::string_view) {
  return std::optional<std::string>();
};

using board::RecordBuilder;
using testing::FakeConsole;
using testing::MemoryFileSystem;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search moves on by one byte, not by the length of `what`, so overlapping hits count too:
  // "aa" is found twice in "aaa".
  for (auto at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// Names end in A, B, C and so on, so n must stay within 26 to end in a letter of the alphabet.
std::vector<RecordBuilder> Users(int n) {
  std::vector<RecordBuilder> users;
  for (int i = 0; i < n; ++i) {
    users.push_back(
        RecordBuilder().userName("User " + std::string(1, char('A' + i))));
  }
  return users;
}

std::string RunBoard(MemoryFileSystem& files, std::vector<std::string> args,
                     std::string* console = nullptr) {
  FakeConsole fake;
  // The first /F: on a command line wins, so a caller must not pass one of its own: the report
  // would go there and the lookup of R below would throw.
  args.push_back("/F:R");
  EXPECT_EQ(RunRollcall(args, files, fake, NoSettings), 0) << fake.sink.bytes;
  if (console) *console = fake.sink.bytes;
  return files.outputs.at("R")->bytes;
}

TEST(ReportRunTest, PageHeadersPerPageLength) {
  struct Case {
    const char* pageLength;
    // With 7 users, /P:13 to /P:21 leave room for one user a page: 7 headers and the closing form
    // feed make 8. /P:22 fits two, so 4 pages and 5 form feeds. /P:0 turns page headers off and
    // leaves the closing one. Without the option the result is that of /P:60.
    int formFeeds;  // page headers and the closing one
  } cases[] = {
      {"/P:0", 1},  {"/P:60", 3}, {"", 3},      {"/P:13", 8},    {"/P:14", 8},
      {"/P:21", 8}, {"/P:22", 5}, {"/P:-5", 8}, {"/P:10007", 2}, {"/P:6.5", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageLength);
    MemoryFileSystem files;
    files.files["pxusers.dat"] = board::UserFile(Users(7));
    std::string report = RunBoard(files, {c.pageLength});
    EXPECT_EQ(Count(report, "\x0c"), c.formFeeds);
    // Paging must neither drop nor repeat a user, whatever the length.
    EXPECT_EQ(Count(report, "User Name: "), 7);
    EXPECT_EQ(Count(report, "Page 1\r\n"), c.formFeeds > 1 ? 1 : 0);
  }
}

TEST(ReportRunTest, FirstHeaderComesRightAfterTheTotalLine) {
  MemoryFileSystem files;
  files.files["pxusers.dat"] = board::UserFile(Users(1));
  std::string report = RunBoard(files, {});
  // The form feed follows the total line directly, so the first page header starts a new sheet.
  EXPECT_NE(report.find(" \r\nTotal Entries: 1 \r\n\x0c\r\nROLLCALL: Corvane"),
            std::string::npos);
  // The report ends with a form feed of its own and a line end.
  EXPECT_EQ(report.substr(report.size() - 3), "\x0c\r\n");
}

TEST(ReportRunTest, EntriesComeInKeyOrderEachExactlyOnce) {
  // Both sorts have to give the same order. It goes by byte value, so a key starting with a space
  // comes first and the lower-case "midbob" comes after "ZuluAmy".
  for (const char* sort : {"", "/BUBBLE"}) {
    SCOPED_TRACE(sort);
    MemoryFileSystem files;
    files.files["pxusers.dat"] = board::UserFile({
        RecordBuilder().userName("Amy Zulu"),
        RecordBuilder().userName("  Zed   Alpha "),
        RecordBuilder().userName("Sysop"),
        RecordBuilder().userName("bob mid"),
        RecordBuilder().userName("Bob Mid"),
    });
    std::string report = RunBoard(files, {"/P:0", sort});
    std::vector<std::string> order;
    for (auto at = report.find("User Name: "); at != std::string::npos;
         at = report.find("User Name: ", at + 1)) {
      // 11 is the length of "User Name: ". The first word runs up to the next space, so the name
      // stored with leading spaces gives an empty string, the first one expected.
      order.push_back(
          report.substr(at + 11, report.find(' ', at + 11) - at - 11));
    }
    // Keys: " AlphaZed", "MidBob", "SysopSysop", "ZuluAmy", "midbob".
    std::vector<std::string> expected = {"", "Bob", "Sysop", "Amy", "bob"};
    EXPECT_EQ(order, expected);
    // The spaces are squeezed for the key alone; the report shows the name as it is stored.
    EXPECT_NE(report.find("User Name:   Zed   Alpha "), std::string::npos);
  }
}

// A user file that is replaced by `second` when it is opened again.
class ChangingFileSystem : public MemoryFileSystem {
 public:
  std::unique_ptr<RandomAccessFile> openUserFile(
      std::string_view name) override {
    // The swap comes before the base class opens the file, so the second opening already sees the
    // new content.
    if (++opens == 2) files[std::string(name)] = second;
    return MemoryFileSystem::openUserFile(name);
  }
  std::string second;
  int opens = 0;
};

TEST(ReportRunTest, FileThatGrewListsEveryIndexedUser) {
  ChangingFileSystem files;
  files.files["pxusers.dat"] = board::UserFile(Users(3));
  files.second = board::UserFile(Users(5));
  std::string console;
  std::string report = RunBoard(files, {"/P:0"}, &console);
  // Records 4 and 5 came after the index was made and have no entry in it, so they are not listed
  // and the total stays at 3.
  EXPECT_EQ(Count(report, "User Name: "), 3);
  EXPECT_NE(report.find("Total Entries: 3 \r\n"), std::string::npos);
  EXPECT_NE(console.find("Total Entries: 3 \r\n"), std::string::npos);
}

TEST(ReportRunTest, FileThatGrewPastTheCapacityIsRefused) {
  ChangingFileSystem files;
  files.files["pxusers.dat"] = board::UserFile(Users(2));
  // Zero bytes make records enough: 10000 and 158 bytes count as 10001.
  files.second = std::string(10000 * 315 + 158, '\0');
  FakeConsole console;
  EXPECT_EQ(RunRollcall({"/F:R"}, files, console, NoSettings), 1);
  // The report file is already open by then, but the second count fails before the first user is
  // printed.
  EXPECT_EQ(Count(files.outputs.at("R")->bytes, "User Name: "), 0);
  // The total line still shows the 2 users of the first count, and the error follows it.
  const std::string ending =
      "Total Entries: 2 \r\n\r\nMore than 10000 users in ROLLCALL while "
      "reading pxusers.dat\r\n";
  EXPECT_TRUE(console.sink.bytes.ends_with(ending)) << console.sink.bytes;
}

TEST(ReportRunTest, FileThatShrankListsTheFirstEntriesOnly) {
  ChangingFileSystem files;
  std::vector<RecordBuilder> users = {RecordBuilder().userName("C C"),
                                      RecordBuilder().userName("A A"),
                                      RecordBuilder().userName("B B")};
  files.files["pxusers.dat"] = board::UserFile(users);
  users.pop_back();
  files.second = board::UserFile(users);
  std::string report = RunBoard(files, {"/P:0"});
  // Index order is A (record 2), B (record 3), C (record 1). The recount is
  // 2, so two entries are printed: A, and B's record 3, which now lies past
  // the end of the file and reads as zero bytes.
  EXPECT_EQ(Count(report, "User Name: "), 2);
  EXPECT_NE(report.find("User Name: A A"), std::string::npos);
  EXPECT_NE(report.find("User Name:                             Security"),
            std::string::npos);
  // C C is still in the file as record 1. It is left out because its entry is third in order and
  // the recount allows two.
  EXPECT_EQ(report.find("User Name: C C"), std::string::npos);
  // The total line goes by the first count, so it says 3 although two entries follow.
  EXPECT_NE(report.find("Total Entries: 3 \r\n"), std::string::npos);
}

TEST(ReportRunTest, PartialLastRecordIsPrintedWithZeros) {
  MemoryFileSystem files;
  std::string bytes =
      board::UserFile({RecordBuilder().userName("Pat Part").securityLevel(7)});
  // 158 bytes are just over half of a 315-byte record. The name and the security level checked
  // below lie within them.
  files.files["pxusers.dat"] = bytes.substr(0, 158);
  std::string report = RunBoard(files, {"/P:0"});
  EXPECT_NE(report.find("User Name: Pat Part"), std::string::npos);
  EXPECT_NE(report.find("Security Level: 7 "), std::string::npos);
}

}  // namespace
}  // namespace rollcall
