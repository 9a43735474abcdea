#include "userdata/index_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_builder.h"
#include "platform/run_error.h"
#include "support/memory_file_system.h"
#include "support/memory_sink.h"

namespace rollcall {
namespace {

using board::RecordBuilder;

constexpr const char* kDirectory = "USERS\\";
// The user file of kDirectory as the host holds it.
constexpr const char* kUserFileName = "USERS/pxusers.dat";

class IndexBuilderTest : public ::testing::Test {
 protected:
  IndexBuilderTest() { fs.host.folders.insert("USERS"); }

  void setUsers(const std::vector<RecordBuilder>& records) {
    fs.files[kUserFileName] = board::UserFile(records);
  }
  void build(bool smartTerminal = false) {
    PrintChannel console = PrintChannel::Console(sink, smartTerminal);
    BuildNameIndex(fs, kDirectory, index, buffer, console);
  }
  // The error that build() ends with, or a failure when it returns.
  RunError buildError() {
    try {
      build();
    } catch (const RunError& error) {
      return error;
    }
    ADD_FAILURE() << "no error";
    return RunError("");
  }

  testing::MemoryFileSystem fs;
  testing::MemorySink sink;
  NameIndex index;
  UserRecord buffer;
};

TEST_F(IndexBuilderTest, FillsOneEntryPerRecordInFileOrder) {
  setUsers({RecordBuilder().userName("Ann Lee"),
            RecordBuilder().userName("  Sysop "),
            RecordBuilder().userName("Ann  Lee"), RecordBuilder(),
            RecordBuilder().userName("Orrin Vale")});
  build();
  ASSERT_EQ(index.entryCount, 5);
  const char* keys[] = {"LeeAnn", "SysopSysop", " LeeAnn", "", "ValeOrrin"};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(index.key[i], keys[i - 1]);
    EXPECT_EQ(index.recordNumber[i], static_cast<float>(i));
  }
  EXPECT_EQ(buffer.userName, "Orrin Vale");
}

TEST_F(IndexBuilderTest, CounterIsRedrawnInPlaceOnlyOnATerminal) {
  struct Case {
    bool smartTerminal;
    int records;
    std::string console;
  } cases[] = {
      {false, 0, "\r\n"},
      {false, 1, "\r\nReading Record 1 "},
      // Redirected: the redraws follow one another and the fit rule breaks
      // the line at 80 columns.
      {false, 12,
       "\r\nReading Record 1 Reading Record 2 Reading Record 3 Reading Record "
       "4 \r\nReading Record 5 Reading Record 6 Reading Record 7 Reading "
       "Record 8 \r\nReading Record 9 Reading Record 10 Reading Record 11 "
       "Reading Record 12 "},
      {true, 0, "\r\n"},
      {true, 3,
       "\r\n\rReading Record 1 \rReading Record 2 \rReading Record 3 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "smart " << c.smartTerminal << ", "
                                      << c.records << " records");
    sink.bytes.clear();
    setUsers(std::vector<RecordBuilder>(c.records));
    build(c.smartTerminal);
    EXPECT_EQ(sink.bytes, c.console);
    EXPECT_EQ(index.entryCount, c.records);
  }
}

TEST_F(IndexBuilderTest, MissingUserFileIsCreatedEmptyAndGivesNoEntries) {
  build();
  EXPECT_EQ(fs.files.at(kUserFileName), "");
  EXPECT_EQ(index.entryCount, 0);
  EXPECT_EQ(sink.bytes, "\r\n");
}

TEST_F(IndexBuilderTest, FailedOpenIsMarkedForTheUserFileAbort) {
  fs.failOpen[kUserFileName] = "Path not found";
  RunError error = buildError();
  EXPECT_STREQ(error.what(), "Path not found");
  EXPECT_EQ(error.errorAbort, ErrorAbort::kUserFile);
  EXPECT_EQ(sink.bytes, "");
}

// A user file of one record whose reads fail after a successful open.
class UnreadableFile : public RandomAccessFile {
 public:
  std::int64_t length() override { return 315; }
  void readAt(std::int64_t, std::span<char>) override {
    throw RunError("Disk-media error");
  }
};

class UnreadableFileSystem : public testing::MemoryFileSystem {
 public:
  std::unique_ptr<RandomAccessFile> openUserFile(std::string_view) override {
    return std::make_unique<UnreadableFile>();
  }
};

TEST(IndexBuilderReadFaultTest, IsNotUnderTheUserFileAbort) {
  UnreadableFileSystem fs;
  testing::MemorySink sink;
  PrintChannel console = PrintChannel::Console(sink, false);
  NameIndex index;
  UserRecord buffer;
  try {
    BuildNameIndex(fs, kDirectory, index, buffer, console);
    FAIL() << "no error";
  } catch (const RunError& error) {
    EXPECT_STREQ(error.what(), "Disk-media error");
    EXPECT_EQ(error.errorAbort, ErrorAbort::kNone);
  }
}

TEST_F(IndexBuilderTest, MoreThanCapacityIsRefusedBeforeAnyOutputOrRead) {
  // 10000 records and 158 bytes of one more count as 10001.
  for (std::size_t length : {10001u * 315u, 10000u * 315u + 158u}) {
    SCOPED_TRACE(length);
    fs.files[kUserFileName] = std::string(length, '\0');
    buffer.userName = "untouched";
    RunError error = buildError();
    EXPECT_STREQ(error.what(), "More than 10000 users");
    EXPECT_EQ(error.errorAbort, ErrorAbort::kNone);
    EXPECT_EQ(sink.bytes, "");
    EXPECT_EQ(buffer.userName, "untouched");
    EXPECT_EQ(index.entryCount, 0);
  }
}

TEST_F(IndexBuilderTest, CapacityOfRecordsFillsEveryEntry) {
  std::vector<RecordBuilder> records(10000);
  for (int i = 0; i < 10000; ++i) {
    records[i].userName("Ann Lee" + std::to_string(i + 1));
  }
  setUsers(records);
  build(/*smartTerminal=*/true);
  ASSERT_EQ(index.entryCount, 10000);
  for (int i = 1; i <= 10000; ++i) {
    if (index.key[i] != "Lee" + std::to_string(i) + "Ann" ||
        index.recordNumber[i] != static_cast<float>(i)) {
      FAIL() << "entry " << i << ": " << index.key[i].text() << ", "
             << index.recordNumber[i];
    }
  }
  EXPECT_TRUE(sink.bytes.ends_with("\rReading Record 10000 "));
}

}  // namespace
}  // namespace rollcall
