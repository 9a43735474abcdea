// The CSV and JSON Lines rows and the texts in them: every byte value, at
// every place in a word of eight, comes out as the byte-by-byte rules have
// it; numbers at their limits.

#include "export/text_writers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "export/export_row.h"
#include "print/cp437_utf8_sink.h"
#include "support/memory_sink.h"

namespace rollcall {
namespace {

// The rules one byte at a time.
std::string JsonByByte(const std::string& value) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : value) {
    // Where char is signed, bytes from 0x80 up would be negative and would be escaped as if they
    // were below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string CsvByByte(const std::string& value, bool spreadsheet) {
  const bool formula =
      spreadsheet && !value.empty() &&
      std::string_view("=+-@\t\r").find(value.front()) != std::string::npos;
  // A tab calls for no quotes, so in spreadsheet mode a text starting with one gets just the
  // apostrophe.
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    return (formula ? "'" : "") + value;
  }
  // The apostrophe goes inside the quotes, as the field's first character: =a,b becomes "'=a,b".
  std::string out = formula ? "\"'" : "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// A 19-byte text with `byte` at `at`.
std::string TextWith(unsigned char byte, std::size_t at) {
  // Nineteen bytes make two words of eight and a tail of three, so the places tested reach both
  // words and the tail; at must stay below 19.
  std::string text = "abcdefghijklmnopqrs";
  text[at] = static_cast<char>(byte);
  return text;
}

std::string JsonOf(const ExportRow& row) {
  testing::MemorySink sink;
  JsonLinesWriter writer(sink);
  writer.writeRow(row, 0);
  writer.finish();
  return sink.bytes;
}

std::string CsvOf(const ExportRow& row, bool spreadsheet) {
  testing::MemorySink sink;
  CsvWriter writer(sink, spreadsheet);
  writer.writeRow(row, 0);
  writer.finish();
  // Skips the header line by starting after the first CR LF; the row keeps its own line end.
  return sink.bytes.substr(sink.bytes.find("\r\n") + 2);
}

TEST(TextWritersTest, EveryByteAtEveryPlaceEscapedAndQuotedAsByByte) {
  for (std::size_t at : {0, 1, 7, 8, 11, 15, 16, 18}) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      ExportRow row;
      row.record = 1;
      row.name = TextWith(static_cast<unsigned char>(byte), at);
      const std::string json = JsonOf(row);
      // The expected start runs on into the next key, so a missing closing quote or comma after
      // the name shows too.
      const std::string jsonStart =
          "{\"record\":1,\"name\":" + JsonByByte(row.name) + ",\"first_name\":";
      EXPECT_EQ(json.substr(0, jsonStart.size()), jsonStart)
          << "byte " << byte << " at " << at;
      for (bool spreadsheet : {false, true}) {
        const std::string csvStart =
            "1," + CsvByByte(row.name, spreadsheet) + ",,";
        EXPECT_EQ(CsvOf(row, spreadsheet).substr(0, csvStart.size()), csvStart)
            << "byte " << byte << " at " << at << " spreadsheet "
            << spreadsheet;
      }
    }
  }
}

TEST(TextWritersTest, NumbersAtTheirLimits) {
  constexpr auto kLeast = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMost = std::numeric_limits<std::int32_t>::max();
  ExportRow row;
  // This value has no positive counterpart in 64 bits, so negating it before printing its digits
  // would overflow.
  row.record = std::numeric_limits<std::int64_t>::min();
  row.securityLevel = kLeast;
  row.timesOn = kMost;
  row.uploads = kLeast;
  row.downloads = kMost;
  row.kUploaded = 0;
  row.kDownloaded = -1;
  // lastOn stays empty and birthDateIso unset: CSV shows both as empty fields, while JSON tells
  // them apart as "" and null.
  row.lastOnIso = "1994-08-28";
  EXPECT_EQ(CsvOf(row, false),
            "-9223372036854775808,,,,,,-2147483648,2147483647,-2147483648,"
            "2147483647,0,-1,,1994-08-28,,\r\n");
  EXPECT_EQ(
      JsonOf(row),
      "{\"record\":-9223372036854775808,\"name\":\"\",\"first_name\":\"\","
      "\"last_name\":\"\",\"address\":\"\",\"phone\":\"\","
      "\"security_level\":-2147483648,\"times_on\":2147483647,"
      "\"uploads\":-2147483648,\"downloads\":2147483647,"
      "\"k_uploaded\":0,\"k_downloaded\":-1,\"last_on\":\"\","
      "\"last_on_iso\":\"1994-08-28\",\"birth_date\":\"\","
      "\"birth_date_iso\":null}\n");
}

TEST(TextWritersTest, EveryStoredByteAtEveryPlaceAsItsOwnCharacter) {
  // Places 0 and 18 are left out because a blank at either end would be trimmed. Byte 0 is dropped
  // from the text, so its expected glyph must be empty.
  for (std::size_t at : {1, 7, 8, 11, 15, 16, 17}) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      const std::string stored = TextWith(static_cast<unsigned char>(byte), at);
      std::string expected;
      for (char c : stored) {
        expected += Cp437GlyphAsUtf8(static_cast<unsigned char>(c));
      }
      EXPECT_EQ(BoardText(stored), expected) << "byte " << byte << " at " << at;
    }
  }
}

}  // namespace
}  // namespace rollcall
