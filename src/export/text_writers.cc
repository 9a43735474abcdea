#include "export/text_writers.h"

#include <charconv>
#include <cstdint>

namespace rollcall {
namespace {

constexpr std::size_t kWriteSize = 64 * 1024;

void AppendNumber(std::int64_t value, std::string& out) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

void TextRows::rowDone() {
  if (text_.size() >= kWriteSize) {
    sink_.write(text_);
    text_.clear();
  }
}

void TextRows::finish() {
  if (!text_.empty()) sink_.write(text_);
  text_.clear();
  sink_.flush();
}

CsvWriter::CsvWriter(ByteSink& sink, bool spreadsheet)
    : TextRows(sink), spreadsheet_(spreadsheet) {
  if (spreadsheet_) text_ += "\xEF\xBB\xBF";
  bool first = true;
  for (std::string_view column : kExportColumns) {
    if (!first) text_ += ',';
    text_ += column;
    first = false;
  }
  text_ += "\r\n";
}

void CsvWriter::text(const std::string& value) {
  const bool formula =
      spreadsheet_ && !value.empty() &&
      std::string_view("=+-@\t\r").find(value.front()) != std::string::npos;
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    if (formula) text_ += '\'';
    text_ += value;
    return;
  }
  text_ += '"';
  if (formula) text_ += '\'';
  for (char c : value) {
    if (c == '"') text_ += '"';
    text_ += c;
  }
  text_ += '"';
}

void CsvWriter::writeRow(const ExportRow& row, std::int64_t) {
  AppendNumber(row.record, text_);
  text_ += ',';
  text(row.name);
  text_ += ',';
  text(row.firstName);
  text_ += ',';
  text(row.lastName);
  text_ += ',';
  text(row.address);
  text_ += ',';
  text(row.phone);
  for (std::int32_t number : {row.securityLevel, row.timesOn, row.uploads,
                              row.downloads, row.kUploaded, row.kDownloaded}) {
    text_ += ',';
    AppendNumber(number, text_);
  }
  text_ += ',';
  text(row.lastOn);
  text_ += ',';
  if (row.lastOnIso) text_ += *row.lastOnIso;
  text_ += ',';
  text(row.birthDate);
  text_ += ',';
  if (row.birthDateIso) text_ += *row.birthDateIso;
  text_ += "\r\n";
  rowDone();
}

namespace {

void JsonString(const std::string& value, std::string& out) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : value) {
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
  out += '"';
}

void Key(std::string_view name, std::string& out) {
  out += '"';
  out += name;
  out += "\":";
}

}  // namespace

void JsonLinesWriter::writeRow(const ExportRow& row, std::int64_t) {
  const auto* column = std::begin(kExportColumns);
  text_ += '{';
  Key(*column++, text_);
  AppendNumber(row.record, text_);
  for (const std::string* value :
       {&row.name, &row.firstName, &row.lastName, &row.address, &row.phone}) {
    text_ += ',';
    Key(*column++, text_);
    JsonString(*value, text_);
  }
  for (std::int32_t number : {row.securityLevel, row.timesOn, row.uploads,
                              row.downloads, row.kUploaded, row.kDownloaded}) {
    text_ += ',';
    Key(*column++, text_);
    AppendNumber(number, text_);
  }
  for (const auto& [text, iso] :
       {std::pair{&row.lastOn, &row.lastOnIso},
        std::pair{&row.birthDate, &row.birthDateIso}}) {
    text_ += ',';
    Key(*column++, text_);
    JsonString(*text, text_);
    text_ += ',';
    Key(*column++, text_);
    if (*iso) {
      JsonString(**iso, text_);
    } else {
      text_ += "null";
    }
  }
  text_ += "}\n";
  rowDone();
}

}  // namespace rollcall
