#pragma once

#include <array>
#include <string>
#include <vector>

#include "export/export_columns.h"
#include "export/row_writer.h"
#include "platform/byte_sink.h"

namespace rollcall {

// Gathers the text of rows and hands it on to its sink in large writes.
class TextRows : public RowWriter {
 public:
  explicit TextRows(ByteSink& sink) : sink_(sink) {}
  void finish() override;

 protected:
  // Where the next `bytes` bytes of text go: a row is spelled straight
  // into the buffer, then handed over with rowDone.
  char* room(std::size_t bytes);
  // Called after each row, `end` just past its last byte: the text goes
  // out once there is enough of it.
  void rowDone(char* end);

 private:
  ByteSink& sink_;
  std::string buffer_;
  std::size_t used_ = 0;
};

// CSV as RFC 4180 has it: a header row, CR LF line ends, a field quoted
// only when it holds a comma, a quote, CR or LF, quotes doubled; an absent
// date is an empty field; the columns `columns` names, in its order.
// `spreadsheet`: a UTF-8 byte-order mark first, and
// a text cell beginning with =, +, -, @, tab or CR gets a leading ', so
// that a spreadsheet never takes it for a formula.
class CsvWriter : public TextRows {
 public:
  CsvWriter(ByteSink& sink, bool spreadsheet,
            ExportColumns columns = AllExportColumns());
  void writeRow(const ExportRow& row, std::int64_t listingOrder) override;

 private:
  char* text(const std::string& value, char* to) const;
  bool spreadsheet_;
  ExportColumns columns_;
};

// JSON Lines: one object a row with the column names as keys, in the
// order of `columns`, "\n" after each; an absent date is null.
class JsonLinesWriter : public TextRows {
 public:
  explicit JsonLinesWriter(ByteSink& sink,
                           ExportColumns columns = AllExportColumns());
  void writeRow(const ExportRow& row, std::int64_t listingOrder) override;

 private:
  ExportColumns columns_;
  // Each column's key with what comes before it: `{"record":` first,
  // then `,"name":` and so on.
  std::vector<std::string> keys_;
};

}  // namespace rollcall
