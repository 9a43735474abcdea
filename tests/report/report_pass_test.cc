#include "report/report_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "support/memory_file_system.h"
#include "support/memory_sink.h"

namespace rollcall {
namespace {

using board::RecordBuilder;
using testing::MemoryFileSystem;
using testing::MemorySink;

// A user record known by its name and security level, which show which
// record an entry was printed from.
RecordBuilder User(const std::string& name, std::int16_t level) {
  return RecordBuilder().userName(name).securityLevel(level);
}

// `text` followed by spaces up to the 1-based column `column`.
std::string UpTo(std::string text, std::size_t column) {
  text.resize(std::max(text.size(), column - 1), ' ');
  return text;
}

// The entry block of a record with only a name and a security level set.
// The dates of such a record are NUL bytes, printed as they are; they take
// no column, so the tab stops after them count from the label alone.
std::string Entry(const std::string& name, int level) {
  const std::string noDate(8, '\0');
  return std::string(79, '*') + "\r\n" + "\r\n" +
         UpTo("User Name: " + name, 40) +
         "Security Level: " + std::to_string(level) + " \r\n" + " \r\n" +
         UpTo(UpTo(" Phone: ", 23) + "Address: ", 62) +
         "Password: ********\r\n" + " Last on: " + noDate +
         std::string(13, ' ') + "Times on: 0    " + "Birth date: " + noDate +
         "\r\n" + UpTo(" Uploads: 0 ", 24) + "Downloads: 0 \r\n" +
         UpTo(" K Uploaded: 0 ", 24) + "K Downloaded: 0 \r\n";
}

std::string PageHeader(int page) {
  return "\x0c\r\n" + UpTo("ROLLCALL: Corvane Utility Program", 70) + "Page " +
         std::to_string(page) +
         "\r\n"
         "         A listing of every user of the board, in name order.\r\n"
         "         Last name first; one block of eight lines a user.\r\n"
         "         Written for the sysop of a Corvane bulletin board.\r\n"
         "         Free to copy and to share with other sysops.\r\n"
         " \r\n";
}

// One report pass over the user file in `files`, in the directory "", with
// the index entries given as record numbers in index order.
class ReportPassTest : public ::testing::Test {
 protected:
  void fillIndex(const std::vector<int>& records) {
    int e = 0;
    for (int record : records) {
      index.setEntry(++e, "key " + std::to_string(record),
                     static_cast<float>(record));
    }
    index.entryCount = e;
  }

  void runPass() {
    PrintChannel console = PrintChannel::Console(consoleSink, false);
    PrintChannel report = PrintChannel::File(reportSink);
    RunReportPass(files, "", index, page, console, report);
    console.flush();
    report.flush();
  }

  MemoryFileSystem files;
  NameIndex index;
  PageSettings page{0, 9999, 1};
  MemorySink consoleSink;
  MemorySink reportSink;
};

TEST_F(ReportPassTest, TotalLinesThenEntriesInIndexOrder) {
  files.files["pxusers.dat"] =
      board::UserFile({User("Cy Three", 30), User("Al One", 10),
                       User("Bo Two", 20), User("Di Four", 40)});
  fillIndex({2, 4, 1, 3});
  runPass();
  EXPECT_EQ(consoleSink.bytes, "\r\nTotal Entries: 4 \r\n");
  EXPECT_EQ(reportSink.bytes, "Total Entries: 4 \r\n" + Entry("Al One", 10) +
                                  Entry("Di Four", 40) + Entry("Cy Three", 30) +
                                  Entry("Bo Two", 20));
  EXPECT_EQ(index.entryCount, 4);
}

TEST_F(ReportPassTest, EmptyIndexPrintsTheTotalsOnly) {
  runPass();
  EXPECT_EQ(consoleSink.bytes, "\r\nTotal Entries: 0 \r\n");
  EXPECT_EQ(reportSink.bytes, "Total Entries: 0 \r\n");
  EXPECT_EQ(index.entryCount, 0);
}

TEST_F(ReportPassTest, OnePageSettingRunsThroughEveryEntry) {
  files.files["pxusers.dat"] = board::UserFile(
      {User("A A", 1), User("B B", 2), User("C C", 3), User("D D", 4)});
  fillIndex({1, 2, 3, 4});
  page = {30, 9999, 1};
  runPass();
  // A header takes the count to 6, each entry adds 8: three entries fit a
  // page of 30 lines.
  EXPECT_EQ(reportSink.bytes, "Total Entries: 4 \r\n" + PageHeader(1) +
                                  Entry("A A", 1) + Entry("B B", 2) +
                                  Entry("C C", 3) + PageHeader(2) +
                                  Entry("D D", 4));
  EXPECT_EQ(page.pageNumber, 3);
  EXPECT_EQ(page.lineCount, 14);
}

// The index was built from two records; the file gained two more since.
TEST_F(ReportPassTest, FileThatGrewListsEveryIndexedUserOnly) {
  files.files["pxusers.dat"] =
      board::UserFile({User("Al One", 10), User("Bo Two", 20),
                       User("Cy New", 30), User("Di New", 40)});
  fillIndex({2, 1});
  runPass();
  EXPECT_EQ(consoleSink.bytes, "\r\nTotal Entries: 2 \r\n");
  EXPECT_EQ(reportSink.bytes, "Total Entries: 2 \r\n" + Entry("Bo Two", 20) +
                                  Entry("Al One", 10));
  EXPECT_EQ(index.entryCount, 4);  // the recount
}

// The index was built from three records; the file lost its last since.
// Entries stop at the recount, and an entry's record past the new end
// reads as zero bytes.
TEST_F(ReportPassTest, FileThatShrankListsTheFirstEntriesOnly) {
  files.files["pxusers.dat"] =
      board::UserFile({User("Al One", 10), User("Bo Two", 20)});
  fillIndex({3, 1, 2});
  runPass();
  EXPECT_EQ(consoleSink.bytes, "\r\nTotal Entries: 3 \r\n");
  EXPECT_EQ(reportSink.bytes,
            "Total Entries: 3 \r\n" + Entry("", 0) + Entry("Al One", 10));
  EXPECT_EQ(index.entryCount, 2);
}

}  // namespace
}  // namespace rollcall
