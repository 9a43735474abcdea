/*
 * Checks UserFile, which finds 315-byte records in the user file by their number, counted from 1.
 * The same bytes are read in several ways, as a whole record, as a name alone and as a view, and
 * the results must agree even where the file ends inside a record. Further tests cover the record
 * count, fields read ahead and kept in memory, record numbers below 1, and the abort mark that is
 * looked at before the file is touched. That mark belongs to the whole process, so the test that
 * sets it must also clear it.
 */
#include "userdata/user_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "board/board_builder.h"
#include "platform/abort_signal.h"
#include "platform/run_error.h"
#include "support/error_of.h"
#include "support/memory_file_system.h"

namespace rollcall {
namespace {

using board::RecordBuilder;

// No separator is put in and nothing is trimmed: "C:\BOARD" gives "C:\BOARDpxusers.dat", so the
// directory text has to bring its own backslash.
TEST(UserFileTest, NameIsTheDirectoryTextFollowedByPxusersDat) {
  struct Case {
    const char* directory;
    const char* name;
  } cases[] = {
      {"", "pxusers.dat"},
      {"USERS\\", "USERS\\pxusers.dat"},
      {"C:\\BOARD", "C:\\BOARDpxusers.dat"},
      {" D:\\BOARD\\ ", " D:\\BOARD\\ pxusers.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory);
    EXPECT_EQ(UserFile::FileName(c.directory), c.name);
  }
}

// A remainder of 158 bytes or more counts as one more record: 472 is 315 + 157 and gives 1, 473 is
// 315 + 158 and gives 2. As 315 is odd, no length falls exactly halfway. INT64_MAX leaves a
// remainder of 7; adding half a record to it before dividing would overflow.
TEST(UserFileTest, RecordCountRoundsTheLengthToWholeRecords) {
  struct Case {
    std::int64_t length;
    std::int64_t count;
  } cases[] = {
      {0, 0},
      {157, 0},
      {158, 1},
      {315, 1},
      {472, 1},
      {473, 2},
      {630, 2},
      {787, 2},
      {788, 3},
      {3150000, 10000},
      {3150157, 10000},
      {3150158, 10001},
      {2147483647, 6817408},
      // 2 GiB and more: as many records as the bytes make.
      {2147483648, 6817408},
      {4294967296 + 3150, 13634827},
      {INT64_MAX, 29280546148745320},
      {-1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(RecordCount(c.length), c.count);
  }
}

TEST(UserFileTest, CountFollowsTheFileLengthWhenAsked) {
  testing::MemoryFileSystem fs;
  fs.host.folders.insert("USERS");
  UserFile file = UserFile::Open(fs, "USERS\\");
  EXPECT_EQ(file.recordCount(), 0);
  // The file is changed behind the open UserFile. A count remembered from the opening would still
  // be 0.
  fs.files["USERS/pxusers.dat"] = std::string(630, 'x');
  EXPECT_EQ(file.recordCount(), 2);
}

TEST(UserFileTest, ReadsRecordNFromItsOffsetWithZerosPastTheEnd) {
  std::string bytes = board::UserFile({
      RecordBuilder().userName("Orrin Vale").timesOn(3),
      RecordBuilder()
          .userName("Tess Harrow")
          .securityLevel(500)
          .uploads(7)
          .downloads(9)
          .timesOn(12),
  });
  // The second record ends inside its downloads field.
  bytes.resize(315 + 120);
  // Bytes 0 to 119 of the second record are left. Its uploads at 116 to 119 are whole, while
  // downloads from 120 and timesOn from 132 lie past the end and read as 0.
  testing::MemoryFileSystem fs;
  fs.files["pxusers.dat"] = bytes;
  UserFile file = UserFile::Open(fs, "");
  UserRecord buffer;

  file.readRecord(1, buffer);
  EXPECT_EQ(buffer.userName, "Orrin Vale");
  EXPECT_EQ(buffer.timesOn, 3);

  file.readRecord(2, buffer);
  EXPECT_EQ(buffer.userName, "Tess Harrow");
  EXPECT_EQ(buffer.securityLevel, 500);
  EXPECT_EQ(buffer.uploads, 7);
  EXPECT_EQ(buffer.downloads, 0);
  EXPECT_EQ(buffer.timesOn, 0);

  // Record 3 would start at offset 630 of a file of 435 bytes. That is no error: it reads as all
  // zeros, which makes the name empty but lastOn eight zero bytes, as a date has no length.
  file.readRecord(3, buffer);
  EXPECT_EQ(buffer.userName, "");
  EXPECT_EQ(buffer.lastOn, std::string(8, '\0'));
  EXPECT_EQ(buffer.securityLevel, 0);
}

TEST(UserFileTest, NameAloneIsTheNameOfTheWholeRecord) {
  // Length bytes of 0, within, at and past the area; a record cut short
  // inside its name; a missing one.
  std::string bytes = board::UserFile({RecordBuilder()});
  for (int length : {7, 30, 31, 200, 255}) {
    std::string record = RecordBuilder().userName("Ann Lee").str();
    record[0] = static_cast<char>(length);
    // "Ann Lee" takes bytes 1 to 7, so the letters fill the rest of the name's area up to byte 30.
    // A length byte above 7 then brings in visible characters, and one above 30 must stop at the
    // area's end.
    for (int i = 8; i <= 30; ++i) record[i] = static_cast<char>('a' + i % 26);
    bytes += record;
  }
  bytes += RecordBuilder().userName("Tess Harrow").str().substr(0, 6);
  testing::MemoryFileSystem fs;
  fs.files["pxusers.dat"] = bytes;
  UserFile file = UserFile::Open(fs, "");
  UserRecord whole;
  // Record 1 is the empty one, 2 to 6 carry the five length bytes, 7 is cut after 6 bytes and 8 is
  // not there.
  for (std::int32_t n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    file.readRecord(n, whole);
    EXPECT_EQ(file.readUserName(n), whole.userName);
  }
  // The length byte of 11 counts the zeros past the end.
  EXPECT_EQ(file.readUserName(7), std::string("Tess \0\0\0\0\0\0", 11));
  EXPECT_THROW(file.readUserName(0), RunError);
}

TEST(UserFileTest, ViewOfARecordIsTheRecordRead) {
  // Records with texts over their widths and high bytes; a last record cut
  // short inside its fields, one cut short past them; a missing one.
  std::string record = RecordBuilder()
                           .userName("\x8E\x99 Lee")
                           .address("12 Elm Row")
                           .phone("555-0100")
                           .lastOn("06-30-91")
                           .birthDate("\xFF\xFE-01-60")
                           .securityLevel(-1)
                           .uploads(-2147483647 - 1)
                           .timesOn(32767)
                           .str();
  // Each length byte is set above its area: 255 and 31 for areas of 30 bytes, 13 for one of 12.
  // The loop then turns zero bytes into other values, such as 0xB2 at byte 50, so that text taken
  // from the wrong place differs.
  std::string over = record;
  over[0] = static_cast<char>(255);
  over[31] = static_cast<char>(31);
  over[92] = static_cast<char>(13);
  for (int i = 1; i < 134; ++i) {
    if (over[i] == '\0') over[i] = static_cast<char>(0x80 + i);
  }
  // The cuts fall at byte 120, where downloads starts, at byte 200, past the last field, and after
  // a single byte. That single byte is a length of 255, so the name must come out as 30 zeros.
  for (const std::string& bytes :
       {record + over, record + over.substr(0, 120),
        over + record.substr(0, 200), over.substr(0, 1)}) {
    testing::MemoryFileSystem fs;
    fs.files["pxusers.dat"] = bytes;
    UserFile file = UserFile::Open(fs, "");
    UserRecord whole;
    for (std::int32_t n = 1; n <= 3; ++n) {
      SCOPED_TRACE(::testing::Message() << bytes.size() << " bytes, " << n);
      file.readRecord(n, whole);
      // The record read into `whole` has its own strings, but the view's texts point at bytes held
      // elsewhere, so the view is compared before the file is read again.
      const UserRecordView view = file.readRecordView(n);
      EXPECT_EQ(view.userName, whole.userName);
      EXPECT_EQ(view.address, whole.address);
      EXPECT_EQ(view.lastOn, whole.lastOn);
      EXPECT_EQ(view.phone, whole.phone);
      EXPECT_EQ(view.birthDate, whole.birthDate);
      EXPECT_EQ(view.securityLevel, whole.securityLevel);
      EXPECT_EQ(view.uploads, whole.uploads);
      EXPECT_EQ(view.downloads, whole.downloads);
      EXPECT_EQ(view.kUploaded, whole.kUploaded);
      EXPECT_EQ(view.kDownloaded, whole.kDownloaded);
      EXPECT_EQ(view.timesOn, whole.timesOn);
    }
  }
  testing::MemoryFileSystem fs;
  fs.files["pxusers.dat"] = record;
  UserFile file = UserFile::Open(fs, "");
  const std::optional<RunError> error =
      testing::RunErrorOf([&] { file.readRecordView(0); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_STREQ(error->what(), "Bad record number");
}

// A file that keeps the first bytes of the records read ahead, as the
// host's file does, over bytes a test may change afterwards.
class KeepingFile : public RandomAccessFile {
 public:
  // Only a reference is kept, so a later assignment to the caller's string changes what readAt
  // returns. The string must outlive this object.
  explicit KeepingFile(const std::string& bytes) : bytes_(bytes) {}
  std::int64_t length() override {
    return static_cast<std::int64_t>(bytes_.size());
  }
  void readAt(std::int64_t offset, std::span<char> out) override {
    for (std::size_t i = 0; i < out.size(); ++i) {
      const auto at = static_cast<std::size_t>(offset) + i;
      out[i] = at < bytes_.size() ? bytes_[at] : '\0';
    }
  }
  void readRecordsAhead(std::int64_t offset, std::size_t count,
                        std::size_t recordSize, std::size_t keptSize) override {
    // The kept parts lie close together: record i of the range starts at i * recordSize in the
    // file but at i * keptSize here. The buffer is handed on as a bare pointer, so it has to stay
    // in place while the records are in use.
    kept_.assign(count * keptSize, '\0');
    for (std::size_t i = 0; i < count; ++i) {
      readAt(offset + static_cast<std::int64_t>(i * recordSize),
             std::span<char>(kept_.data() + i * keptSize, keptSize));
    }
    keepInMemory(kept_.data(), count, keptSize);
  }

 private:
  const std::string& bytes_;
  std::string kept_;
};

TEST(UserFileTest, ViewsOfRecordsReadAheadAreTheirFieldsAsReadAhead) {
  const auto users = [](const char* prefix) {
    std::string bytes;
    for (int n = 1; n <= 4; ++n) {
      bytes += RecordBuilder()
                   .userName(prefix + std::to_string(n))
                   .timesOn(static_cast<std::int16_t>(n))
                   .str();
    }
    return bytes;
  };
  std::string bytes = users("Ann ");
  UserFile file(std::make_unique<KeepingFile>(bytes));
  // The two numbers are the first and the last record, not a first record and a count: a count of
  // 3 would have kept record 4 as well, which is expected to be "Bob 4".
  file.readFieldsAhead(2, 3);
  // The file now says "Bob" everywhere. A view that still says "Ann" can only come from the kept
  // bytes, while records 1 and 4 are read from the file afresh.
  bytes = users("Bob ");
  const char* names[] = {"Bob 1", "Ann 2", "Ann 3", "Bob 4"};
  for (std::int32_t n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const UserRecordView view = file.readRecordView(n);
    EXPECT_EQ(view.userName, names[n - 1]);
    EXPECT_EQ(view.timesOn, n);
  }
}

TEST(UserFileTest, RecordNumberBelowOneIsRefused) {
  testing::MemoryFileSystem fs;
  fs.files["pxusers.dat"] = RecordBuilder().userName("Orrin Vale").str();
  UserFile file = UserFile::Open(fs, "");
  UserRecord buffer;
  buffer.userName = "untouched";
  for (std::int32_t n : {0, -1}) {
    SCOPED_TRACE(n);
    const std::optional<RunError> error =
        testing::RunErrorOf([&] { file.readRecord(n, buffer); });
    ASSERT_TRUE(error) << "no error";
    EXPECT_STREQ(error->what(), "Bad record number");
  }
  EXPECT_EQ(buffer.userName, "untouched");
}

// Every opening and read is a step: a pending abort ends the pass before
// it, and none is acted on while the run is ending.
TEST(UserFileTest, LooksForAnAbortBeforeTheOpeningAndEveryRead) {
  // Clears the mark however the test is left, by a failed check or an exception too. A mark left
  // behind would end the passes of later tests in the same process.
  struct Reset {
    ~Reset() { ProcessAbortMark().reset(); }
  } reset;
  testing::MemoryFileSystem fs;
  fs.files["pxusers.dat"] = std::string(630, 'x');
  UserRecord buffer;
  ProcessAbortMark().mark(15);
  EXPECT_THROW(UserFile::Open(fs, ""), AbortRequest);
  ProcessAbortMark().reset();
  UserFile file = UserFile::Open(fs, "");
  // One mark serves all five calls below, so throwing AbortRequest does not clear it. Asking for
  // the record count is not a step and still answers.
  ProcessAbortMark().mark(1);
  EXPECT_THROW(file.readAhead(1, 2), AbortRequest);
  EXPECT_THROW(file.readFieldsAhead(1, 2), AbortRequest);
  EXPECT_THROW(file.readRecord(1, buffer), AbortRequest);
  EXPECT_THROW(file.readRecordView(1), AbortRequest);
  EXPECT_THROW(file.readUserName(2), AbortRequest);
  EXPECT_EQ(file.recordCount(), 2);
  ProcessAbortMark().holdForEnding();
  // The length byte is 'x', which is 120, so the name is capped at the 30 bytes of its area.
  EXPECT_EQ(file.readUserName(2), std::string(30, 'x'));
}

}  // namespace
}  // namespace rollcall
