/*
 * Checks the exact bytes PrintUserEntry produces for a user record. Records start as JohnDoe(),
 * may have fields overridden, pass through DecodeUserRecord and are printed on a PrintChannel over
 * a MemorySink, whose bytes are compared after a flush. The first tests pin the layout and the
 * line count; the large one uses item-by-item output on a character device as the reference for
 * output on a disk file. The abort mark is shared by the whole process, so the test that sets it
 * must also reset it.
 */
#include "report/user_entry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "platform/abort_signal.h"
#include "support/memory_sink.h"

namespace rollcall {
namespace {

using board::RecordBuilder;
using testing::MemorySink;

const std::string kRule(79, '*');

// Each call gives a fresh builder, so a test can chain setters on it without affecting another
// test. The values are short enough for each label to land at its usual column; the cases below
// replace a field to make a line overflow.
RecordBuilder JohnDoe() {
  return RecordBuilder()
      .userName("JOHN DOE")
      .securityLevel(20)
      .phone("555-555-0100")
      .address("ANYTOWN, USA")
      .password("SECRET")
      .lastOn("06-30-91")
      .timesOn(112)
      .birthDate("01-01-60")
      .uploads(4)
      .downloads(35)
      .kUploaded(210)
      .kDownloaded(987);
}

// `page` is taken by value, so the line count added by PrintUserEntry is lost here. A test that
// checks the count has to call PrintUserEntry with its own PageSettings.
std::string Print(const RecordBuilder& record, bool printer,
                  PageSettings page = {0, 0, 1}) {
  MemorySink sink;
  PrintChannel channel =
      printer ? PrintChannel::Printer(sink) : PrintChannel::File(sink);
  PrintUserEntry(DecodeUserRecord(record.bytes()), page, channel);
  // The channel can still hold part of the block, so the sink's bytes are complete only after the
  // flush.
  channel.flush();
  return sink.bytes;
}

TEST(UserEntryTest, PrintsTheEightLinesOfTheBlock) {
  // A number is written with a blank or a minus sign before it and a blank after it, which
  // explains the blank ahead of some line ends. The fourth line is a single blank, not an empty
  // line.
  std::string expected =
      kRule +
      "\r\n"
      "\r\n"
      "User Name: JOHN DOE                    Security Level: 20 \r\n"
      " \r\n"
      " Phone: 555-555-0100  Address: ANYTOWN, USA                  "
      "Password: ********\r\n"
      " Last on: 06-30-91     Times on: 112  Birth date: 01-01-60\r\n"
      " Uploads: 4            Downloads: 35 \r\n"
      " K Uploaded: 210       K Downloaded: 987 \r\n";
  EXPECT_EQ(Print(JohnDoe(), false), expected);
  EXPECT_EQ(Print(JohnDoe(), true), expected);
}

TEST(UserEntryTest, AddsEightLinesWhateverTheBlockTook) {
  MemorySink sink;
  PrintChannel file = PrintChannel::File(sink);
  PageSettings page{0, 10, 1};
  // A 30-character name takes 11 + 30 = 41 columns, past the 39 that precede "Security Level:", so
  // this block fills nine lines on the file. The count still rises by the fixed eight, from 10 to
  // 18.
  PrintUserEntry(
      DecodeUserRecord(JohnDoe().userName(std::string(30, 'N')).bytes()), page,
      file);
  EXPECT_EQ(page.lineCount, 18);
  EXPECT_EQ(page.pageNumber, 1);
}

// The line of the block that starts with `label`, and the line after it.
std::string LinesFrom(const std::string& block, const std::string& label) {
  std::size_t at = block.find(label);
  // A marker instead of an exception: a label that is not found shows up as a readable mismatch in
  // the comparison.
  if (at == std::string::npos) return "<missing>";
  std::size_t lineStart = block.rfind("\r\n", at);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 2;
  // The first search ends the labelled line and the second, started past that CR LF, ends the line
  // after it. The result keeps the CR LF between the two lines but not the one that closes the
  // second.
  std::size_t end = block.find("\r\n", at);
  end = block.find("\r\n", end + 2);
  return block.substr(lineStart, end - lineStart);
}

// A label follows directly when the text before it just reaches its column, and moves to a new
// line, indented to the same column, when the text is one longer. "User Name: " and 28 characters
// fill 39 columns, so the label still fits; 29 make 40, and it moves. Likewise " Last on: 06-30-91
// Times on: 10000 " is 39 long where "Birth date:" has 38 columns before it, and " K Uploaded:
// 1000000000 " is 24 long where "K Downloaded:" has 23.
TEST(UserEntryTest, LongFieldsPushTheNextLabelOntoALineOfItsOwn) {
  struct Case {
    const char* name;
    RecordBuilder record;
    const char* label;
    std::string lines;
  } cases[] = {
      {"28-character name", JohnDoe().userName(std::string(28, 'N')),
       "User Name: ",
       "User Name: " + std::string(28, 'N') + "Security Level: 20 \r\n "},
      {"29-character name", JohnDoe().userName(std::string(29, 'N')),
       "User Name: ",
       "User Name: " + std::string(29, 'N') + "\r\n" + std::string(39, ' ') +
           "Security Level: 20 "},
      {"30-character name, negative level",
       JohnDoe().userName(std::string(30, 'N')).securityLevel(-32768),
       "User Name: ",
       "User Name: " + std::string(30, 'N') + "\r\n" + std::string(39, ' ') +
           "Security Level:-32768 "},
      {"five-digit times on", JohnDoe().timesOn(10000), " Last on: ",
       " Last on: 06-30-91     Times on: 10000 \r\n" + std::string(38, ' ') +
           "Birth date: 01-01-60"},
      {"negative five-digit times on", JohnDoe().timesOn(-10000), " Last on: ",
       " Last on: 06-30-91     Times on:-10000 \r\n" + std::string(38, ' ') +
           "Birth date: 01-01-60"},
      {"ten-digit K uploaded", JohnDoe().kUploaded(1000000000), " K Uploaded:",
       " K Uploaded: 1000000000 \r\n" + std::string(23, ' ') +
           "K Downloaded: 987 "},
      {"large uploads", JohnDoe().uploads(-2147483647 - 1), " Uploads:",
       " Uploads:-2147483648   Downloads: 35 \r\n"
       " K Uploaded: 210       K Downloaded: 987 "},
      {"30-character address", JohnDoe().address(std::string(30, 'A')),
       " Phone: ",
       " Phone: 555-555-0100  Address: " + std::string(30, 'A') +
           "Password: ********\r\n Last on: 06-30-91     Times on: 112 "
           " Birth date: 01-01-60"},
      {"length bytes 0 and 200", JohnDoe().userNameLength(0).addressLength(200),
       "User Name: ",
       "User Name: " + std::string(28, ' ') + "Security Level: 20 \r\n "},
      {"bytes below 32 take no column",
       JohnDoe()
           .lastOn(std::string(8, '\0'))
           .birthDate(std::string("\x01\x02", 2)),
       " Last on: ",
       " Last on: " + std::string(8, '\0') +
           "             Times on: 112 "
           " Birth date: " +
           std::string("\x01\x02\0\0\0\0\0\0", 8) +
           "\r\n Uploads: 4            Downloads: 35 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinesFrom(Print(c.record, false), c.label), c.lines);
  }
  // With a length byte of 200 the whole 30-byte address area is printed.
  std::string address = Print(JohnDoe().addressLength(200), false);
  // The 12 characters of "ANYTOWN, USA" and 18 NUL bytes make up the 30-byte area.
  EXPECT_NE(address.find("Address: ANYTOWN, USA" + std::string(18, '\0')),
            std::string::npos);
}

// Two entries on a file, after `before` bytes of other lines; and the
// sink's writes.
struct OnDisk {
  std::string bytes;
  std::vector<std::string> writes;
};
OnDisk PrintOnDisk(const UserRecord& record, std::size_t before,
                   bool characterDevice = false) {
  MemorySink sink;
  sink.characterDevice = characterDevice;
  PrintChannel channel = PrintChannel::File(sink);
  // The dashes and the CR LF add up to `before` bytes: 100 gives 98 dashes and 2 bytes of line
  // end. Ending the line puts the entry at column one, so its layout doesn't depend on `before`.
  // Pass 0 or at least 2, since 1 would add nothing.
  if (before >= 2) {
    channel.printText(std::string(before - 2, '-'));
    channel.endLine();
  }
  PageSettings page{0, 0, 1};
  PrintUserEntry(record, page, channel);
  // The second entry starts where the first one ended, so one call tries two different positions
  // against the 512-byte write boundary.
  PrintUserEntry(record, page, channel);
  channel.flush();
  return {sink.bytes, sink.writes};
}

// A file on a character device takes each line item by item: what the
// entry laid out whole on a disk file must match, wherever it falls in the
// block, the blocks still written 512 bytes at a time.
TEST(UserEntryTest, LaidOutOnADiskFileAsItemByItem) {
  std::vector<std::pair<std::string, UserRecord>> records;
  // Mostly values on either side of a change in digit count, with both signs, because the width of
  // a number decides the padding or the line break after it.
  for (std::int32_t n :
       {0,          1,         9,        10,        99,        100,
        999,        1000,      9999,     10000,     99999,     100000,
        9999999,    10000000,  99999999, 100000000, 999999999, 1000000000,
        INT32_MAX,  INT32_MIN, -1,       -9999,     -10000,    -99999999,
        -100000000, 12345,     -54321,   90817,     10001,     -99999,
        32767,      -32768,    524287,   524288,    -524287,   -524288,
        999999,     1000000,   -999999,  -1000000,  8388607,   8388608}) {
    // These two fields hold 16 bits, so larger values wrap: 100000 is tried here as -31072, while
    // the 32-bit fields get it unchanged.
    const auto level = static_cast<std::int16_t>(n);
    records.emplace_back("numbers " + std::to_string(n),
                         DecodeUserRecord(JohnDoe()
                                              .securityLevel(level)
                                              .timesOn(level)
                                              .uploads(n)
                                              .downloads(n)
                                              .kUploaded(n)
                                              .kDownloaded(n)
                                              .bytes()));
  }
  // The explicit length keeps the embedded NUL from ending the string. The literal spells ten
  // bytes, and the eleventh is its terminating NUL, taken in as one more control byte.
  const std::string controls("A\rB\0C\x1f\r\x7f\xff\x01", 11);
  records.emplace_back(
      "control bytes and CR in every field",
      DecodeUserRecord(JohnDoe()
                           .userName(controls + std::string(19, 'n'))
                           .address(std::string(25, 'a') + "\r\r" + controls)
                           .phone(controls)
                           .lastOn(controls.substr(0, 8))
                           .birthDate(controls.substr(3, 8))
                           .bytes()));
  records.emplace_back("fields at the room's edge",
                       DecodeUserRecord(JohnDoe()
                                            .userNameLength(200)
                                            .addressLength(200)
                                            .phoneLength(200)
                                            .securityLevel(-32768)
                                            .timesOn(-32768)
                                            .uploads(INT32_MIN)
                                            .downloads(INT32_MIN)
                                            .kUploaded(INT32_MIN)
                                            .kDownloaded(INT32_MIN)
                                            .bytes()));
  records.emplace_back(
      "empty and short texts",
      DecodeUserRecord(
          JohnDoe().userName("").address("A").phone("PH").bytes()));
  // Every size a text of the laid-out entry may have, in each field: the
  // sizes that keep the next label at its column and those that push it.
  const UserRecord john = DecodeUserRecord(JohnDoe().bytes());
  for (std::size_t size = 0; size < 32; ++size) {
    const std::string text(size, static_cast<char>('a' + size % 26));
    for (const auto field :
         {&UserRecord::userName, &UserRecord::address, &UserRecord::phone,
          &UserRecord::lastOn, &UserRecord::birthDate}) {
      UserRecord sized = john;
      // The field is set after decoding, so the text has exactly this size whatever room a record
      // gives the field.
      sized.*field = text;
      records.emplace_back("text of " + std::to_string(size), sized);
    }
  }
  // A control byte or carriage return at each place of each field, in
  // texts of each size class.
  for (std::size_t size : {1, 3, 5, 8, 12, 17, 28}) {
    for (std::size_t at = 0; at < size; ++at) {
      for (char control : {'\r', '\x01', '\x1f'}) {
        std::string text(size, 'x');
        // A control byte adds to the text's size but not to its columns, so padding worked out
        // from the size alone would be wrong. Moving it through each position tries it at the
        // start, middle and end of a text.
        text[at] = control;
        for (const auto field :
             {&UserRecord::userName, &UserRecord::address, &UserRecord::phone,
              &UserRecord::lastOn, &UserRecord::birthDate}) {
          UserRecord marked = john;
          marked.*field = text;
          records.emplace_back("control " + std::to_string(int{control}) +
                                   " at " + std::to_string(at) + " of " +
                                   std::to_string(size),
                               marked);
        }
      }
    }
  }
  // Assigned to the decoded record directly, since these texts exceed the record's own areas: the
  // address is 32 + 1 + 70 = 103 bytes against 30.
  UserRecord longTexts = DecodeUserRecord(JohnDoe().bytes());
  longTexts.userName = std::string(40, 'N');
  longTexts.address = std::string(32, 'A') + "\r" + std::string(70, 'a');
  records.emplace_back("texts longer than a record holds", longTexts);

  for (const auto& [name, record] : records) {
    SCOPED_TRACE(name);
    // One reference serves all values of `before`, because the preceding lines always leave the
    // entry at column one.
    const std::string expected = PrintOnDisk(record, 0, true).bytes;
    for (std::size_t before : {0, 2, 100, 300, 510, 511}) {
      SCOPED_TRACE(before);
      const OnDisk disk = PrintOnDisk(record, before);
      EXPECT_EQ(disk.bytes.substr(before), expected);
      // The last write is left out, as it carries whatever remained at the flush. Writing the
      // bound as i + 1 also avoids an unsigned underflow if there were no writes.
      for (std::size_t i = 0; i + 1 < disk.writes.size(); ++i) {
        EXPECT_EQ(disk.writes[i].size(), 512u);
      }
    }
  }
}

// An abort marked before an entry leaves nothing of it in the file.
TEST(UserEntryTest, AnAbortPendingAtTheEntrysStartWritesNothingOfIt) {
  // The destructor clears the process-wide mark however the test ends; a mark left behind would
  // abort later tests in the same process.
  struct Reset {
    ~Reset() { ProcessAbortMark().reset(); }
  } reset;
  const std::string oneEntry = Print(JohnDoe(), false);
  MemorySink sink;
  PrintChannel channel = PrintChannel::File(sink);
  PageSettings page{0, 0, 1};
  const UserRecord record = DecodeUserRecord(JohnDoe().bytes());
  PrintUserEntry(record, page, channel);
  ProcessAbortMark().mark(15);
  EXPECT_THROW(PrintUserEntry(record, page, channel), AbortRequest);
  // Only the first entry is counted: the abort comes before the second one changes the page.
  EXPECT_EQ(page.lineCount, 8);
  // The mark is still set here, and the flush must nevertheless deliver the finished first entry.
  channel.flush();
  EXPECT_EQ(sink.bytes, oneEntry);
}

TEST(UserEntryTest, PasswordIsNeverPrinted) {
  for (bool printer : {false, true}) {
    // This password has 14 characters and the default one 6, yet both give eight asterisks, so the
    // mask doesn't reveal the length either.
    std::string block = Print(JohnDoe().password("HUNTER2SWORDFI"), printer);
    EXPECT_EQ(block.find("HUNTER2"), std::string::npos);
    EXPECT_NE(block.find("Password: ********\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace rollcall
