/*
 * Runs BuildNameIndex over user files held in a fake file system and checks the entries, the
 * progress calls and the errors it ends with. The fixture owns the file system, the index, the
 * record buffer and the recorder, so a test sets the file's bytes first, then runs the pass, then
 * looks at what these shared members hold. Passes that must fail go through buildError(), which
 * hands back the caught RunError so that its text can be compared.
 */
#include "userdata/index_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_builder.h"
#include "platform/run_error.h"
#include "support/error_of.h"
#include "support/memory_file_system.h"

namespace rollcall {
namespace {

using board::RecordBuilder;

constexpr const char* kDirectory = "USERS\\";
// The user file of kDirectory as the host holds it.
constexpr const char* kUserFileName = "USERS/pxusers.dat";

// What the pass told: "started n" and "read n", in order.
class ProgressRecorder final : public ReadingProgress {
 public:
  void readingStarted(std::int32_t count) override {
    told.push_back("started " + std::to_string(count));
  }
  void recordRead(std::int32_t recordNumber) override {
    told.push_back("read " + std::to_string(recordNumber));
  }
  std::vector<std::string> told;
};

class IndexBuilderTest : public ::testing::Test {
 protected:
  IndexBuilderTest() { fs.host.folders.insert("USERS"); }

  void setUsers(const std::vector<RecordBuilder>& records) {
    fs.files[kUserFileName] = board::UserFile(records);
  }
  void build() {
    UserFile file = UserFile::Open(fs, kDirectory);
    BuildNameIndex(file, index, buffer, progress);
  }
  // The error that build() ends with, or a failure when it returns.
  RunError buildError() {
    std::optional<RunError> error = testing::RunErrorOf([&] { build(); });
    if (!error) ADD_FAILURE() << "no error";
    // ADD_FAILURE does not leave the function, so an error with empty text is returned and the
    // caller's own checks still run.
    return error.value_or(RunError(""));
  }

  testing::MemoryFileSystem fs;
  ProgressRecorder progress;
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
  // The name is trimmed, split at its first space and turned round: "Ann  Lee" leaves " Lee" after
  // that space and gives " LeeAnn". A name without a space, "Sysop", counts as both parts.
  const char* keys[] = {"LeeAnn", "SysopSysop", " LeeAnn", "", "ValeOrrin"};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(index.key[i], keys[i - 1]);
    EXPECT_EQ(index.recordNumber[i], static_cast<float>(i));
  }
  EXPECT_EQ(buffer.userName, "Orrin Vale");
}

TEST_F(IndexBuilderTest, TellsOfTheStartAndOfEveryRecordBeforeItsEntry) {
  for (int records : {0, 1, 3}) {
    SCOPED_TRACE(records);
    progress.told.clear();
    setUsers(std::vector<RecordBuilder>(records));
    // The recorder alone keeps only the order of the calls. This wrapper also looks at the index
    // during each call, which shows that the entry count is set before the start is told.
    struct Watch final : public ReadingProgress {
      void readingStarted(std::int32_t count) override {
        inner.readingStarted(count);
        EXPECT_EQ(index.entryCount, count);
      }
      void recordRead(std::int32_t recordNumber) override {
        inner.recordRead(recordNumber);
        // The entry is made after the record is told of.
        EXPECT_EQ(index.recordNumber[recordNumber], 0.0f);
      }
      Watch(ProgressRecorder& recorder, NameIndex& built)
          : inner(recorder), index(built) {}
      ProgressRecorder& inner;
      NameIndex& index;
    } watch(progress, index);
    // The rounds share one index. Record 1 of the second round would otherwise leave its number
    // behind, and recordRead(1) in the third expects 0 there.
    index.clear();
    UserFile file = UserFile::Open(fs, kDirectory);
    BuildNameIndex(file, index, buffer, watch);
    std::vector<std::string> expected = {"started " + std::to_string(records)};
    for (int i = 1; i <= records; ++i) {
      expected.push_back("read " + std::to_string(i));
    }
    EXPECT_EQ(progress.told, expected);
    EXPECT_EQ(index.entryCount, records);
  }
}

TEST_F(IndexBuilderTest, MissingUserFileIsCreatedEmptyAndGivesNoEntries) {
  build();
  EXPECT_EQ(fs.files.at(kUserFileName), "");
  EXPECT_EQ(index.entryCount, 0);
  EXPECT_EQ(progress.told, std::vector<std::string>{"started 0"});
}

TEST_F(IndexBuilderTest, AFailedOpenTellsNoProgress) {
  fs.failOpen[kUserFileName] = "Path not found";
  RunError error = buildError();
  EXPECT_STREQ(error.what(), "Path not found");
  EXPECT_TRUE(progress.told.empty());
}

// A user file of one record whose reads fail after a successful open.
TEST_F(IndexBuilderTest, AReadFaultEndsThePass) {
  // 315 bytes are exactly one record, so the pass has something to read and meets the fault.
  fs.files[kUserFileName] = std::string(315, ' ');
  fs.host.failRead[kUserFileName] = "Disk-media error";
  const RunError error = buildError();
  EXPECT_STREQ(error.what(), "Disk-media error");
}

TEST_F(IndexBuilderTest, MoreThanCapacityIsRefusedBeforeAnyOutputOrRead) {
  // 10000 records and 158 bytes of one more count as 10001.
  for (std::size_t length : {10001u * 315u, 10000u * 315u + 158u}) {
    SCOPED_TRACE(length);
    fs.files[kUserFileName] = std::string(length, '\0');
    // A marker that decoding any record would overwrite, so finding it afterwards shows that the
    // refusal came before the first read.
    buffer.userName = "untouched";
    RunError error = buildError();
    EXPECT_STREQ(error.what(), "More than 10000 users");
    EXPECT_TRUE(progress.told.empty());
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
  build();
  ASSERT_EQ(index.entryCount, 10000);
  for (int i = 1; i <= 10000; ++i) {
    // Record 1 is named "Ann Lee1" and so has the key "Lee1Ann". One plain comparison per entry,
    // with FAIL leaving at the first mismatch, keeps a broken index from printing thousands of
    // failures.
    if (index.key[i] != "Lee" + std::to_string(i) + "Ann" ||
        index.recordNumber[i] != static_cast<float>(i)) {
      FAIL() << "entry " << i << ": " << index.key[i].text() << ", "
             << index.recordNumber[i];
    }
  }
  EXPECT_EQ(progress.told.back(), "read 10000");
}

}  // namespace
}  // namespace rollcall
