/*
 * Checks how the bytes of a user record become fields, both copied into a UserRecord and seen
 * through a UserRecordView. Most tests start from a record of zeros, put a few bytes at a
 * written-out offset, decode, and compare the fields with a table of cases. Texts follow a length
 * byte that is capped at the area's width, dates are a fixed eight bytes, and integers are
 * little-endian. The last test takes the decoded record as the measure for the view, so it relies
 * on what the earlier ones establish.
 */
#include "userdata/user_record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace rollcall {
namespace {

using namespace std::string_literals;

// The offsets here are written out rather than taken from record_layout, so
// that a wrong constant there shows up as a wrong field.
RecordBytes ZeroRecordWith(std::size_t offset, std::string_view bytes) {
  // The empty braces set every byte to 0, so whatever a test does not place reads as zero. The
  // copy checks no bounds: offset plus size must stay within the record.
  RecordBytes record{};
  std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
  return record;
}

TEST(UserRecordTest, TextIsTheFirstLengthBytesOfItsArea) {
  using TextField = std::string UserRecord::*;
  // The member pointer lets one table serve all four texts: each case names the field it expects
  // to change.
  struct Case {
    const char* label;
    std::size_t lengthOffset;
    std::string area;
    unsigned char lengthByte;
    TextField field;
    std::string expected;
  } cases[] = {
      {"name length 0 ignores the area", 0, "Ann Lee", 0, &UserRecord::userName,
       ""},
      {"name length 5 keeps a space in fifth place", 0, "Anna Lee", 5,
       &UserRecord::userName, "Anna "},
      {"name length 30 is the whole area", 0, "Bartholomew Quintessa Ravenell",
       30, &UserRecord::userName, "Bartholomew Quintessa Ravenell"},
      {"name length 45 is capped at the area", 0,
       "Bartholomew Quintessa Ravenell", 45, &UserRecord::userName,
       "Bartholomew Quintessa Ravenell"},
      {"zero bytes and spaces inside the length stay", 0, "\0Ann\0 "s, 6,
       &UserRecord::userName, "\0Ann\0 "s},
      {"address length 255 is capped at 30", 31,
       "1187 Old Quarry Road, Fernhill", 255, &UserRecord::address,
       "1187 Old Quarry Road, Fernhill"},
      {"address", 31, "4 Elm Row", 9, &UserRecord::address, "4 Elm Row"},
      {"password length 20 is capped at 14", 62, "abcdefghijklmn", 20,
       &UserRecord::password, "abcdefghijklmn"},
      {"password", 62, "hazel", 3, &UserRecord::password, "haz"},
      {"phone length 13 is capped at 12", 92, "555-010-4471", 13,
       &UserRecord::phone, "555-010-4471"},
      {"phone", 92, "555-0199", 8, &UserRecord::phone, "555-0199"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The area begins one byte after its length byte, so a name whose length is at 0 has its text
    // from 1 on.
    RecordBytes bytes = ZeroRecordWith(c.lengthOffset + 1, c.area);
    // Where char is signed, 255 is stored as -1. The cases above 127 therefore also show that the
    // decoder takes the length as unsigned.
    bytes[c.lengthOffset] = static_cast<char>(c.lengthByte);
    UserRecord record = DecodeUserRecord(bytes);
    EXPECT_EQ(record.*c.field, c.expected);
  }
}

TEST(UserRecordTest, DatesAreEightBytesAsTheyStand) {
  struct Case {
    const char* label;
    std::size_t offset;
    std::string bytes;
    std::string lastOn;
    std::string birthDate;
  } cases[] = {
      {"lastOn uses 8 of its 14 bytes", 78, "03-14-94XYZWVU", "03-14-94",
       "\0\0\0\0\0\0\0\0"s},
      {"short lastOn keeps its zero bytes", 78, "1-2-94", "1-2-94\0\0"s,
       "\0\0\0\0\0\0\0\0"s},
      {"birthDate", 106, "07-04-61", "\0\0\0\0\0\0\0\0"s, "07-04-61"},
      // Byte 105 looks like a length byte but is never consulted.
      {"birthDate has no length byte", 105,
       "\x03"
       "12-25-70",
       "\0\0\0\0\0\0\0\0"s, "12-25-70"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The bytes go in at the offset itself, with no length byte before them. In the last case 0x03
    // lands at 105 and the date at 106 to 113; were the 3 taken as a length, only "12-" would come
    // out.
    UserRecord record = DecodeUserRecord(ZeroRecordWith(c.offset, c.bytes));
    EXPECT_EQ(record.lastOn, c.lastOn);
    EXPECT_EQ(record.birthDate, c.birthDate);
  }
}

TEST(UserRecordTest, IntegersAreLittleEndianTwosComplement) {
  // Every case states all six numbers, so a field that reads its neighbour's bytes fails too, not
  // only the one under test.
  struct Numbers {
    std::int16_t securityLevel;
    std::int32_t uploads, downloads, kUploaded, kDownloaded;
    std::int16_t timesOn;
  };
  struct Case {
    const char* label;
    std::size_t offset;
    // Cases with zero bytes use the s literal, because a plain C string would end at the first
    // zero. The low byte comes first: 10 27 is 0x2710, which is 10000.
    std::string bytes;
    Numbers expected;
  } cases[] = {
      {"securityLevel FF FF", 114, "\xFF\xFF", {-1, 0, 0, 0, 0, 0}},
      {"securityLevel 00 80", 114, "\x00\x80"s, {-32768, 0, 0, 0, 0, 0}},
      {"uploads 00 00 00 80",
       116,
       "\x00\x00\x00\x80"s,
       {0, -2147483647 - 1, 0, 0, 0, 0}},
      {"downloads FF FF FF 7F",
       120,
       "\xFF\xFF\xFF\x7F",
       {0, 0, 2147483647, 0, 0, 0}},
      {"kUploaded", 124, "\xD2\x02\x96\x49", {0, 0, 0, 1234567890, 0, 0}},
      {"kDownloaded", 128, "\x01\x02\x03\x04", {0, 0, 0, 0, 67305985, 0}},
      {"timesOn", 132, "\x10\x27", {0, 0, 0, 0, 0, 10000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    UserRecord record = DecodeUserRecord(ZeroRecordWith(c.offset, c.bytes));
    EXPECT_EQ(record.securityLevel, c.expected.securityLevel);
    EXPECT_EQ(record.uploads, c.expected.uploads);
    EXPECT_EQ(record.downloads, c.expected.downloads);
    EXPECT_EQ(record.kUploaded, c.expected.kUploaded);
    EXPECT_EQ(record.kDownloaded, c.expected.kDownloaded);
    EXPECT_EQ(record.timesOn, c.expected.timesOn);
  }
}

TEST(UserRecordTest, DecodingIntoTheBufferReplacesEveryField) {
  RecordBytes full{};
  // A length byte of 0x7F is 127 and is capped, so the name fills its 30 bytes. That gives the
  // second decoding old contents to replace; a field it skipped would keep them.
  full.fill('\x7F');
  UserRecord buffer;
  DecodeUserRecordInto(full, buffer);
  ASSERT_EQ(buffer.userName.size(), 30u);

  DecodeUserRecordInto(RecordBytes{}, buffer);
  EXPECT_EQ(buffer.userName, "");
  EXPECT_EQ(buffer.address, "");
  EXPECT_EQ(buffer.password, "");
  EXPECT_EQ(buffer.phone, "");
  EXPECT_EQ(buffer.lastOn, std::string(8, '\0'));
  EXPECT_EQ(buffer.birthDate, std::string(8, '\0'));
  EXPECT_EQ(buffer.securityLevel, 0);
  EXPECT_EQ(buffer.uploads, 0);
  EXPECT_EQ(buffer.downloads, 0);
  EXPECT_EQ(buffer.kUploaded, 0);
  EXPECT_EQ(buffer.kDownloaded, 0);
  EXPECT_EQ(buffer.timesOn, 0);
}

// Used for views of raw bytes and for views of a decoded record. A failure is reported at a line
// in here, so the caller's trace label has to tell which case it was.
void ExpectViewOf(const UserRecordView& view, const UserRecord& record) {
  EXPECT_EQ(view.userName, record.userName);
  EXPECT_EQ(view.address, record.address);
  EXPECT_EQ(view.lastOn, record.lastOn);
  EXPECT_EQ(view.phone, record.phone);
  EXPECT_EQ(view.birthDate, record.birthDate);
  EXPECT_EQ(view.securityLevel, record.securityLevel);
  EXPECT_EQ(view.uploads, record.uploads);
  EXPECT_EQ(view.downloads, record.downloads);
  EXPECT_EQ(view.kUploaded, record.kUploaded);
  EXPECT_EQ(view.kDownloaded, record.kDownloaded);
  EXPECT_EQ(view.timesOn, record.timesOn);
}

TEST(UserRecordTest, ViewOfTheFieldBytesIsTheDecodedRecord) {
  // Every length byte at 0, within, at and past its area's width; high
  // bytes in the texts and the integers; zeros; every byte set.
  struct Case {
    const char* label;
    unsigned char nameLength, addressLength, phoneLength;
    char fill;
  } cases[] = {
      {"zero lengths, zero bytes", 0, 0, 0, '\0'},
      {"within the areas", 7, 12, 8, 'a'},
      {"at the widths", 30, 30, 12, 'Z'},
      {"one past the widths", 31, 31, 13, '\x80'},
      {"length bytes of 255", 255, 255, 255, '\xFF'},
      {"high bytes", 200, 129, 160, '\xE9'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RecordBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Steps of 19 in a cycle of seven make neighbouring bytes differ, so a field read one byte
      // off shows up. The sum is cut to one byte: 'a' is 97, and 97 + 114 at i = 6 gives 0xD3.
      bytes[i] = static_cast<char>(c.fill + static_cast<char>(i % 7 * 19));
    }
    // The length bytes are set after the fill, which would otherwise overwrite them.
    bytes[0] = static_cast<char>(c.nameLength);
    bytes[31] = static_cast<char>(c.addressLength);
    bytes[92] = static_cast<char>(c.phoneLength);
    const UserRecord record = DecodeUserRecord(bytes);
    // The view needs only the first 134 bytes, as the last field, timesOn, takes 132 and 133. Its
    // texts stay valid only as long as the array does.
    const UserRecordView view =
        ViewUserRecord(std::span<const char, 134>(bytes.data(), 134));
    ExpectViewOf(view, record);
    // The texts lie in the bytes themselves.
    EXPECT_EQ(view.userName.data(), bytes.data() + 1);
    // No length byte comes before the date, so its text starts right at the field's offset, not
    // one byte later as the name's does.
    EXPECT_EQ(view.birthDate.data(), bytes.data() + 106);
    // A view can also be made from a decoded record, and must then show the same values as that
    // record.
    ExpectViewOf(UserRecordView(record), record);
  }
}

}  // namespace
}  // namespace rollcall
