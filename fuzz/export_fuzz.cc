// Exports a random user file in all three formats and reads each output
// back with a parser of its own (not the writers' code): CSV by RFC 4180,
// JSON Lines by a small strict JSON reader, SQLite through its library. The
// three must hold the same rows, as many as the file has records, with
// valid UTF-8 and nothing of the passwords.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "export/sqlite_writer.h"
#include "export/text_writers.h"
#include "export/user_export.h"
#include "fuzz/fuzz_check.h"
#include "platform/byte_sink.h"
#include "platform/random_access_file.h"

namespace {

using namespace rollcall;
using Row = std::vector<std::optional<std::string>>;

constexpr std::size_t kColumns = std::size(kExportColumns);
// Bounds the work of one input, which is exported four times: as CSV, JSON Lines, SQLite and once
// more as CSV with other passwords.
constexpr std::size_t kMostBytes = 64 * record_layout::kRecordSize;

class StringFile : public RandomAccessFile {
 public:
  explicit StringFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int64_t length() override {
    return static_cast<std::int64_t>(bytes_.size());
  }
  void readAt(std::int64_t offset, std::span<char> out) override {
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(offset) + i;
      // Bytes past the end read as NUL, so a read is filled whole: of 10 bytes held, a read of 4
      // at offset 8 gets the last two and two NULs.
      out[i] = at < bytes_.size() ? bytes_[at] : '\0';
    }
  }

 private:
  std::string bytes_;
};

class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The ranges are tested from the top down, so 0xE2 fails the 0xF0 test, passes the 0xE0 one
    // and announces three bytes. Leads 0x80 to 0xC1 get length 0 and are refused: they are stray
    // continuation bytes or would spell an ASCII character in two bytes.
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC2 ? 2
                                              : 0;
    // Has to come before the loop below, which reads up to length - 1 bytes past the lead.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

// RFC 4180 with CR LF line ends: every record ends with CR LF.
std::vector<Row> ParseCsv(std::string_view text) {
  std::vector<Row> rows;
  std::size_t i = 0;
  while (i < text.size()) {
    Row row;
    // One field per turn. A comma leads to another turn even when nothing follows it, so "a," and
    // CR LF make a row of two fields, the second empty.
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        ++i;
        for (;;) {
          FUZZ_CHECK(i < text.size());
          if (text[i] == '"') {
            // A doubled quote stands for one quote in the field; a single one closes it.
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          field += text[i++];
        }
        // Quoted only when needed.
        FUZZ_CHECK(field.find_first_of(",\"\r\n") != std::string::npos);
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\r') {
          FUZZ_CHECK(text[i] != '"' && text[i] != '\n');
          field += text[i++];
        }
      }
      // CSV as read here does not tell an empty value from a missing one. Both become nullopt, and
      // the rows of the other two formats are brought to the same form before they are compared.
      row.push_back(field.empty() ? std::nullopt
                                  : std::optional<std::string>(field));
      FUZZ_CHECK(i < text.size());
      if (text[i] == ',') {
        ++i;
        continue;
      }
      FUZZ_CHECK(text.substr(i, 2) == "\r\n");
      i += 2;
      break;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// One JSON object of strings, integers and null, keys in column order.
Row ParseJsonLine(std::string_view line) {
  std::size_t i = 0;
  auto expect = [&](char c) {
    FUZZ_CHECK(i < line.size() && line[i] == c);
    ++i;
  };
  auto string = [&] {
    expect('"');
    std::string out;
    for (;;) {
      FUZZ_CHECK(i < line.size());
      const char c = line[i++];
      if (c == '"') break;
      FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
      if (c != '\\') {
        out += c;
        continue;
      }
      FUZZ_CHECK(i < line.size());
      const char e = line[i++];
      if (e == 'u') {
        FUZZ_CHECK(i + 4 <= line.size());
        const unsigned code =
            std::stoul(std::string(line.substr(i, 4)), nullptr, 16);
        // Only ASCII may be escaped by number, so the code always fits one char; other characters
        // have to stand in the line as raw UTF-8.
        FUZZ_CHECK(code < 0x80);
        out += static_cast<char>(code);
        i += 4;
      } else {
        FUZZ_CHECK(e == '"' || e == '\\');
        out += e;
      }
    }
    return out;
  };
  Row row;
  expect('{');
  for (std::size_t column = 0; column < kColumns; ++column) {
    if (column > 0) expect(',');
    // Checking each key against the column of its position catches a missing, renamed or misplaced
    // key at once.
    FUZZ_CHECK(string() == kExportColumns[column]);
    expect(':');
    if (line[i] == '"') {
      row.push_back(string());
    } else if (line.substr(i, 4) == "null") {
      row.push_back(std::nullopt);
      i += 4;
    } else {
      std::size_t start = i;
      if (line[i] == '-') ++i;
      while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
      FUZZ_CHECK(i > start);
      // The number stays text, so 42 here equals the CSV field 42 and the text SQLite gives for
      // the integer.
      row.push_back(std::string(line.substr(start, i - start)));
    }
  }
  expect('}');
  FUZZ_CHECK(i == line.size());
  return row;
}

std::vector<Row> ReadSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  FUZZ_CHECK(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY,
                             nullptr) == SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  FUZZ_CHECK(sqlite3_prepare_v2(db,
                                "SELECT * FROM users ORDER BY listing_order",
                                -1, &select, nullptr) == SQLITE_OK);
  std::vector<Row> rows;
  std::int64_t place = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    // The column after the exported ones has to count 1, 2, 3 without gaps, in the order the rows
    // are read.
    FUZZ_CHECK(sqlite3_column_int64(select, kColumns) == ++place);
    Row row;
    for (int c = 0; c < static_cast<int>(kColumns); ++c) {
      // Asking for the text first makes SQLite convert integers, so the byte count taken below is
      // that of the text. The pointer is SQLite's own and does not outlast the next step, hence
      // the copy.
      const auto* text =
          reinterpret_cast<const char*>(sqlite3_column_text(select, c));
      if (text == nullptr) {
        row.push_back(std::nullopt);
      } else {
        std::string value(text, sqlite3_column_bytes(select, c));
        row.push_back(value.empty() ? std::nullopt
                                    : std::optional<std::string>(value));
      }
    }
    rows.push_back(std::move(row));
  }
  // The statement goes first, since sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

// Each export gets a fresh file over its own copy of the bytes, with the same name, order and
// options, so outputs for the same bytes differ only through the writer.
void Export(const std::string& bytes, RowWriter& writer) {
  UserFile file(std::make_unique<StringFile>(bytes));
  ExportUsers(file, "pxusers.dat", ExportOrder::kName, true, writer, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data),
                          std::min(size, kMostBytes));
  // The expected row count comes from the input's size alone, independent of any writer.
  const auto records = static_cast<std::size_t>(
      RecordCount(static_cast<std::int64_t>(bytes.size())));

  StringSink csv;
  CsvWriter csvWriter(csv, false);
  Export(bytes, csvWriter);
  FUZZ_CHECK(ValidUtf8(csv.text));
  std::vector<Row> csvRows = ParseCsv(csv.text);
  FUZZ_CHECK(csvRows.size() == records + 1);
  for (std::size_t c = 0; c < kColumns; ++c) {
    FUZZ_CHECK(csvRows[0][c] == std::string(kExportColumns[c]));
  }
  // With the header gone, these rows are the reference for both JSON Lines and SQLite.
  csvRows.erase(csvRows.begin());

  StringSink jsonl;
  JsonLinesWriter jsonWriter(jsonl);
  Export(bytes, jsonWriter);
  FUZZ_CHECK(ValidUtf8(jsonl.text));
  std::vector<Row> jsonRows;
  std::string_view rest = jsonl.text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // The last line needs its line feed too.
    FUZZ_CHECK(end != std::string_view::npos);
    Row row = ParseJsonLine(rest.substr(0, end));
    for (auto& value : row) {
      if (value && value->empty()) value.reset();
    }
    jsonRows.push_back(std::move(row));
    rest.remove_prefix(end + 1);
  }
  FUZZ_CHECK(jsonRows == csvRows);

  // The process number keeps fuzzers running side by side from sharing a database.
  const std::string path =
      "/tmp/fuzz_export_" + std::to_string(::getpid()) + ".db";
  ::unlink(path.c_str());
  ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0600));
  {
    // The writer's scope ends before ReadSqlite opens the file, so its destructor has already run
    // by then.
    SqliteWriter sqliteWriter(path, path);
    Export(bytes, sqliteWriter);
  }
  FUZZ_CHECK(ReadSqlite(path) == csvRows);
  ::unlink(path.c_str());

  // No password in any form (not its text, length or a hash): a user file
  // that differs in its passwords alone gives the same bytes.
  std::string otherPasswords = bytes;
  for (std::size_t at = 62; at < otherPasswords.size();
       at += record_layout::kRecordSize) {
    // Changes bytes 62 to 76 of each record; the min stops at the end of a record that is cut
    // short.
    for (std::size_t k = at; k < std::min(at + 15, otherPasswords.size());
         ++k) {
      // XOR with a nonzero value changes every byte it touches, so no password byte stays the same
      // by chance.
      otherPasswords[k] = static_cast<char>(otherPasswords[k] ^ 0x5A);
    }
  }
  StringSink other;
  CsvWriter otherWriter(other, false);
  Export(otherPasswords, otherWriter);
  FUZZ_CHECK(other.text == csv.text);
  return 0;
}
