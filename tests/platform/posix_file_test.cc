#include "platform/posix_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;

class PosixFileTest : public ::testing::Test {
 protected:
  // Seven records of 315 bytes and 200 bytes of an eighth, every byte
  // telling its offset.
  PosixFileTest() : path_(dir_ / "PXUSERS.DAT") {
    for (int i = 0; i < 7 * 315 + 200; ++i) {
      bytes_ += static_cast<char>(i * 7 + i / 251);
    }
    write(bytes_);
  }

  void write(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }

  PosixFile open() const {
    return PosixFile(FileDescriptor(::open(path_.c_str(), O_RDONLY)));
  }

  static std::string read(PosixFile& file, std::int64_t offset,
                          std::size_t size) {
    std::string out(size, '#');
    file.readAt(offset, out);
    return out;
  }

  // A read as each pass reads a record: the name's bytes, or the fields'.
  template <std::size_t Size>
  static std::string readSmall(PosixFile& file, std::int64_t offset) {
    std::string out(Size, '#');
    file.readSmallAt(offset, std::span<char, Size>(out.data(), Size));
    return out;
  }

  testing::ScopedTempDir dir_;
  fs::path path_;
  std::string bytes_;
};

TEST_F(PosixFileTest, ReadsAfterReadingAheadGiveThePlainReadsBytes) {
  PosixFile plain = open();
  PosixFile ahead = open();
  // Two records ahead, then the rest of the file and past its end.
  struct Read {
    std::int64_t offset;
    std::size_t size;
  } reads[] = {
      {0, 315},    {315, 315},  {630, 315},  {310, 10},   {2205, 315},
      {2520, 315}, {2405, 200}, {2404, 201}, {9000, 315}, {0, 2520},
  };
  ahead.readAhead(315, 630);
  for (const Read& r : reads) {
    SCOPED_TRACE(r.offset);
    EXPECT_EQ(read(ahead, r.offset, r.size), read(plain, r.offset, r.size));
  }
  ahead.readAhead(0, 8 * 315);
  for (const Read& r : reads) {
    SCOPED_TRACE(r.offset);
    EXPECT_EQ(read(ahead, r.offset, r.size), read(plain, r.offset, r.size));
  }
  // The partial last record: its bytes, then zeros.
  EXPECT_EQ(read(ahead, 2205, 315),
            bytes_.substr(2205) + std::string(115, '\0'));
}

TEST_F(PosixFileTest, SmallReadsAtTheEdgesOfWhatWasReadAheadAreReadsOfIt) {
  PosixFile plain = open();
  PosixFile ahead = open();
  // Records 2 and 3 ahead: [315, 945). Reads before, across and on each
  // edge, and past the file's end, which it leaves inside what is read
  // ahead the second time.
  const std::int64_t offsets[] = {0,   182, 283, 314, 315,  630,  811,
                                  812, 914, 915, 945, 2205, 2300, 9000};
  for (const std::size_t size : {std::size_t{2520}, std::size_t{630}}) {
    ahead.readAhead(size == 630 ? 315 : 0, size);
    for (const std::int64_t offset : offsets) {
      SCOPED_TRACE(offset);
      EXPECT_EQ(readSmall<134>(ahead, offset), read(plain, offset, 134));
      EXPECT_EQ(readSmall<31>(ahead, offset), read(plain, offset, 31));
    }
  }
}

TEST_F(PosixFileTest, ReadsOutsideWhatWasReadAheadSeeTheFileAsItIsNow) {
  PosixFile file = open();
  file.readAhead(0, 2 * 315);
  write(bytes_.substr(0, 315 + 158));
  EXPECT_EQ(read(file, 630, 315), std::string(315, '\0'));
  EXPECT_EQ(read(file, 315, 315), bytes_.substr(315, 315));
  // A handle opened afterwards, as the next pass opens one, sees it too.
  PosixFile next = open();
  next.readAhead(0, 2 * 315);
  EXPECT_EQ(read(next, 315, 315),
            bytes_.substr(315, 158) + std::string(157, '\0'));
}

TEST_F(PosixFileTest, RecordsReadAheadKeepThePlainReadsFirstBytes) {
  PosixFile plain = open();
  PosixFile ahead = open();
  // Records 2 to 9: the partial eighth and one wholly past the file's end.
  ahead.readRecordsAhead(315, 8, 315, 134);
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const char* kept = ahead.keptRecord<134>(i);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::string(kept, 134),
              read(plain, 315 + static_cast<std::int64_t>(i) * 315, 134));
  }
  EXPECT_EQ(ahead.keptRecord<134>(8), nullptr);
  EXPECT_EQ(ahead.keptRecord<135>(0), nullptr);
  // What is kept is the file as it was read ahead; what is not kept is read
  // as the file is now.
  write(std::string(bytes_.size(), 'x'));
  EXPECT_EQ(std::string(ahead.keptRecord<134>(0), 134),
            bytes_.substr(315, 134));
  EXPECT_EQ(readSmall<134>(ahead, 315), std::string(134, 'x'));
  // Another read-ahead takes the place of the records kept.
  ahead.readAhead(0, 315);
  EXPECT_EQ(ahead.keptRecord<134>(0), nullptr);
  EXPECT_EQ(PosixFile(open()).keptRecord<1>(0), nullptr);
}

// A whole user file of more than a megabyte, read ahead as the report pass
// reads it, must serve the same bytes as reads.
class LargePosixFileTest : public PosixFileTest {
 protected:
  static constexpr std::int64_t kRecords = 4000;

  LargePosixFileTest() {
    bytes_.clear();
    for (std::int64_t i = 0; i < kRecords * 315 + 200; ++i) {
      bytes_ += static_cast<char>(i * 7 + i / 251);
    }
    write(bytes_);
  }
};

TEST_F(LargePosixFileTest, ReadsOfAWholeFileReadAheadGiveThePlainReadsBytes) {
  PosixFile plain = open();
  PosixFile ahead = open();
  const std::int64_t last = kRecords * 315;
  // Reading ahead more than the file holds, as for a partial last record.
  ahead.readAhead(0, static_cast<std::size_t>(last + 315));
  for (const std::int64_t offset :
       {std::int64_t{0}, std::int64_t{315}, std::int64_t{4095},
        std::int64_t{1000 * 315}, last - 315, last, last + 100, last + 4096}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(read(ahead, offset, 315), read(plain, offset, 315));
  }
  EXPECT_EQ(
      read(ahead, last, 315),
      bytes_.substr(static_cast<std::size_t>(last)) + std::string(115, '\0'));
}

TEST_F(LargePosixFileTest, RecordsOfAWholeFileKeepThePlainReadsFirstBytes) {
  // Both the file as it is and, written after it, one of more than twice
  // as many records: the kept bytes then fill huge pages where the host
  // gives them.
  for (const std::int64_t records : {kRecords, 3 * kRecords}) {
    SCOPED_TRACE(records);
    if (records != kRecords) {
      bytes_.clear();
      for (std::int64_t i = 0; i < records * 315 + 200; ++i) {
        bytes_ += static_cast<char>(i * 7 + i / 251);
      }
      write(bytes_);
    }
    PosixFile plain = open();
    PosixFile ahead = open();
    const auto count = static_cast<std::size_t>(records + 1);
    ahead.readRecordsAhead(0, count, 315, 134);
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{13},
                                std::size_t{1000}, count - 2, count - 1}) {
      SCOPED_TRACE(i);
      const char* kept = ahead.keptRecord<134>(i);
      ASSERT_NE(kept, nullptr);
      EXPECT_EQ(std::string(kept, 134),
                read(plain, static_cast<std::int64_t>(i) * 315, 134));
    }
    EXPECT_EQ(ahead.keptRecord<134>(count), nullptr);
  }
}

}  // namespace
}  // namespace rollcall
