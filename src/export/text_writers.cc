/*
 * Spells rows as CSV or JSON Lines straight into one buffer that TextRows gathers and passes to
 * the sink in large pieces. For each row a writer asks room() for the most bytes it can take,
 * writes through the pointer it gets, and gives the end to rowDone(). Nothing checks the bound
 * while the row is written, so a change to the spelling must keep the size asked for large enough.
 * finish() sends what is left and comes after the last row.
 */
#include "export/text_writers.h"

#include <cstdint>
#include <cstring>

#include "bytes/byte_words.h"
#include "export/row_text.h"

namespace rollcall {
namespace {

constexpr std::size_t kWriteSize = 64 * 1024;
// Room for everything in a row but its texts: keys, separators, numbers.
constexpr std::size_t kRowFrame = 512;

// Bytes a text is spelled out with as it stands; the others are quoted
// (CSV) or escaped (JSON).
using ByteSet = std::array<bool, 256>;

// Must list the same bytes as the word test in CsvWriter::text(); otherwise a byte's place in the
// text would decide whether it is quoted.
constexpr ByteSet kCsvQuoted = [] {
  ByteSet set{};
  for (unsigned char c : {',', '"', '\r', '\n'}) set[c] = true;
  return set;
}();

// JsonString() tests words for these same bytes, and one missing there would go out unescaped.
// Bytes from 0x80 up are not in the set, so UTF-8 passes as it stands.
constexpr ByteSet kJsonEscaped = [] {
  ByteSet set{};
  for (unsigned byte = 0; byte < 0x20; ++byte) set[byte] = true;
  set['"'] = true;
  set['\\'] = true;
  return set;
}();

}  // namespace

// The pointer is good only until the next call, since growing may move the buffer. Bytes already
// gathered are kept, and `used_` stays put until rowDone().
char* TextRows::room(std::size_t bytes) {
  if (buffer_.size() - used_ < bytes) buffer_.resize(used_ + bytes);
  return buffer_.data() + used_;
}

// `end` must come from the pointer room() last gave. The size is looked at only between rows, so a
// piece ends at a row's end and may be longer than kWriteSize.
void TextRows::rowDone(char* end) {
  used_ = static_cast<std::size_t>(end - buffer_.data());
  if (used_ >= kWriteSize) {
    sink_.write(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }
}

void TextRows::finish() {
  if (used_ != 0) sink_.write(std::string_view(buffer_.data(), used_));
  used_ = 0;
  sink_.flush();
}

// The header line is written here, so an export without rows still has one.
CsvWriter::CsvWriter(ByteSink& sink, bool spreadsheet, ExportColumns columns)
    : TextRows(sink), spreadsheet_(spreadsheet), columns_(std::move(columns)) {
  // The buffer is sized once, for a full write and one more row.
  char* to = room(kWriteSize + 4 * kRowFrame);
  // The UTF-8 byte order mark, by which spreadsheet programs know the encoding.
  if (spreadsheet_) to = Put("\xEF\xBB\xBF", to);
  bool first = true;
  for (ExportColumn column : columns_) {
    if (!first) *to++ = ',';
    to = Put(ColumnName(column), to);
    first = false;
  }
  to = Put("\r\n", to);
  rowDone(to);
}

// At most 2 * size + 3 bytes.
char* CsvWriter::text(const std::string& value, char* to) const {
  bool formula = false;
  if (spreadsheet_ && !value.empty()) {
    // Spreadsheet programs may take a cell that begins with one of these as a formula; an
    // apostrophe before it keeps it text.
    switch (value.front()) {
      case '=':
      case '+':
      case '-':
      case '@':
      case '\t':
      case '\r':
        formula = true;
        break;
      default:
        break;
    }
  }
  bool quoted = false;
  const char* from = value.data();
  const char* const end = from + value.size();
  // Looks at eight bytes at a time and stops after the first word with a hit. The byte loop below
  // then takes the tail, and can only set `quoted`, not clear it.
  for (; end - from >= 8 && !quoted; from += 8) {
    const ByteWord word = LoadByteWord(from);
    quoted = (AnyEqual(word, ',') | AnyEqual(word, '"') | AnyEqual(word, '\r') |
              AnyEqual(word, '\n')) != 0;
  }
  for (; from != end; ++from) {
    quoted |= kCsvQuoted[static_cast<unsigned char>(*from)];
  }
  if (!quoted) {
    if (formula) *to++ = '\'';
    return Put(value, to);
  }
  *to++ = '"';
  // The apostrophe goes inside the quotes: =1,2 becomes "'=1,2".
  if (formula) *to++ = '\'';
  for (char c : value) {
    if (c == '"') *to++ = '"';
    *to++ = c;
  }
  *to++ = '"';
  return to;
}

void CsvWriter::writeRow(const ExportRow& row, std::int64_t) {
  // Twice the texts allows for every byte being a doubled quote; the frame takes the enclosing
  // quotes, commas and numbers.
  char* to = room(2 * TextBytes(row) + kRowFrame);
  bool first = true;
  for (ExportColumn column : columns_) {
    if (!first) *to++ = ',';
    first = false;
    const ExportCell cell = CellOf(row, column);
    switch (cell.kind) {
      case ExportCell::Kind::kText:
        to = text(*cell.text, to);
        break;
      case ExportCell::Kind::kNumber:
        to = PutNumber(cell.number, to);
        break;
      case ExportCell::Kind::kDate:
        // An absent date leaves its field empty, with the commas around it still in place.
        if (*cell.date) to = Put(**cell.date, to);
        break;
    }
  }
  to = Put("\r\n", to);
  rowDone(to);
}

namespace {

// At most 6 * size + 2 bytes.
char* JsonString(std::string_view value, char* to) {
  constexpr char kHex[] = "0123456789abcdef";
  *to++ = '"';
  // Words with nothing to escape go out whole; the room for six bytes a
  // byte leaves space for the eight written.
  const char* from = value.data();
  const char* const end = from + value.size();
  // The first word with a byte to escape ends this loop for good: in a 20-byte text with a quote
  // at index 10, eight bytes are copied whole and twelve go one by one.
  while (end - from >= 8) {
    const ByteWord word = LoadByteWord(from);
    if ((AnyBelow(word, 0x20) | AnyEqual(word, '"') | AnyEqual(word, '\\')) !=
        0) {
      break;
    }
    std::memcpy(to, from, 8);
    to += 8;
    from += 8;
  }
  for (char c : std::string_view(from, static_cast<std::size_t>(end - from))) {
    const auto byte = static_cast<unsigned char>(c);
    if (!kJsonEscaped[byte]) {
      *to++ = c;
    } else if (byte >= 0x20) {
      *to++ = '\\';
      *to++ = c;
    } else {
      to = Put("\\u00", to);
      *to++ = kHex[byte >> 4];
      *to++ = kHex[byte & 0xF];
    }
  }
  *to++ = '"';
  return to;
}

}  // namespace

JsonLinesWriter::JsonLinesWriter(ByteSink& sink, ExportColumns columns)
    : TextRows(sink), columns_(std::move(columns)) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // Keys are spelled once, with the punctuation before them: last_name and first_name give
    // {"last_name": and ,"first_name": in that order.
    keys_.push_back(std::string(i == 0 ? "{" : ",") + '"' +
                    std::string(ColumnName(columns_[i])) + "\":");
  }
  // The buffer is sized once, for a full write and one more row.
  room(kWriteSize + 8 * kRowFrame);
}

void JsonLinesWriter::writeRow(const ExportRow& row, std::int64_t) {
  char* to = room(6 * TextBytes(row) + kRowFrame);
  const std::string* key = keys_.data();
  for (ExportColumn column : columns_) {
    to = Put(*key++, to);
    const ExportCell cell = CellOf(row, column);
    switch (cell.kind) {
      case ExportCell::Kind::kText:
        to = JsonString(*cell.text, to);
        break;
      case ExportCell::Kind::kNumber:
        to = PutNumber(cell.number, to);
        break;
      case ExportCell::Kind::kDate:
        // An absent date is a bare null, so its key is still in the line.
        to = *cell.date ? JsonString(**cell.date, to) : Put("null", to);
        break;
    }
  }
  // An object of no columns is still one.
  to = Put("}\n", to);
  rowDone(to);
}

}  // namespace rollcall
