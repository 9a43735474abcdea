#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_columns.h"
#include "export/row_writer.h"
#include "export/user_summary.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace rollcall {

// Rows below the header that one sheet holds: a spreadsheet's 1,048,576
// rows less the header's.
inline constexpr std::int64_t kSheetRows = 1048575;

// An xlsx workbook, written by libxlsxwriter in its constant-memory mode
// (a row at a time, whatever the number of users). Sheet "Users": a bold
// header row of the column names, frozen, with an autofilter; texts as
// text cells, numbers as numbers, the ISO dates as dates shown yyyy-mm-dd
// (as their text before 1900-03-01, which the 1900 date system does not
// hold exactly; nothing where there is none); the widths fitted to the
// contents. More rows than `rowsPerSheet` go on "Users (2)" and on. Sheet
// "Summary": users per security level and by year of last call, each a
// table and a bar chart. `path` names the new file the library writes
// whole when finished; `shownName` names the output in messages.
class XlsxWriter : public RowWriter {
 public:
  XlsxWriter(const std::string& path, std::string shownName,
             ExportColumns columns, std::int64_t rowsPerSheet = kSheetRows);
  ~XlsxWriter() override;
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  void writeRow(const ExportRow& row, std::int64_t listingOrder) override;
  void finish() override;

 private:
  void startSheet();
  // The column widths and the autofilter of the sheet being written.
  void endSheet();
  void writeSummary();
  // Throws RunError for a library error `error` (an lxw_error).
  void check(int error) const;
  [[noreturn]] void fail(const std::string& reason) const;

  std::string shownName_;
  ExportColumns columns_;
  std::int64_t rowsPerSheet_;
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  // Every sheet made, for the check of their temporary files.
  std::vector<lxw_worksheet*> madeSheets_;
  lxw_format* header_ = nullptr;
  lxw_format* date_ = nullptr;
  int sheets_ = 0;
  std::int64_t rowsInSheet_ = 0;
  // The widest cell of each column in characters, on the current sheet.
  std::vector<std::size_t> widths_;
  UserSummary summary_;
};

}  // namespace rollcall
