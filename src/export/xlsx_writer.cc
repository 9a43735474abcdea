#include "export/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "export/row_text.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

// Column widths in characters: room for the filter's button beside a
// header, and no column so wide that the sheet cannot be read.
constexpr std::size_t kNarrowest = 6;
constexpr std::size_t kWidest = 50;
constexpr std::size_t kFilterButton = 3;

std::size_t Digits(std::int64_t value) {
  std::size_t digits = value < 0 ? 2 : 1;
  for (value /= 10; value != 0; value /= 10) ++digits;
  return digits;
}

int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

std::string SheetName(int sheet) {
  return sheet == 1 ? std::string("Users")
                    : "Users (" + std::to_string(sheet) + ")";
}

}  // namespace

XlsxWriter::XlsxWriter(const std::string& path, std::string shownName,
                       ExportColumns columns, std::int64_t rowsPerSheet)
    : shownName_(std::move(shownName)),
      columns_(std::move(columns)),
      rowsPerSheet_(rowsPerSheet) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  // A board of millions of users passes the 4 GB of a plain zip entry.
  options.use_zip64 = LXW_TRUE;
  errno = 0;
  workbook_ = workbook_new_opt(path.c_str(), &options);
  if (workbook_ == nullptr) {
    fail(errno != 0 ? std::strerror(errno) : "out of memory");
  }
  try {
    header_ = workbook_add_format(workbook_);
    date_ = workbook_add_format(workbook_);
    if (header_ == nullptr || date_ == nullptr) fail("out of memory");
    // The same users give the same bytes: the workbook's date is fixed, at
    // the start of the DOS calendar the zip entries' dates are at too.
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>("Users of the board");
    properties.created = 315532800;  // 1980-01-01 00:00:00 UTC
    check(workbook_set_properties(workbook_, &properties));
    format_set_bold(header_);
    format_set_num_format(date_, "yyyy-mm-dd");
    startSheet();
  } catch (...) {
    lxw_workbook_free(workbook_);
    throw;
  }
}

XlsxWriter::~XlsxWriter() {
  // Not finished: nothing is written; the temporary files go with it.
  if (workbook_ != nullptr) lxw_workbook_free(workbook_);
}

void XlsxWriter::fail(const std::string& reason) const {
  throw RunError(shownName_ + ": " + reason);
}

void XlsxWriter::check(int error) const {
  if (error == LXW_NO_ERROR) return;
  std::string reason = lxw_strerror(static_cast<lxw_error>(error));
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) reason = "out of memory";
  // The library's text names the step; the host's error, where there is
  // one, is the fault to be mended.
  if (errno != 0 && error != LXW_ERROR_MEMORY_MALLOC_FAILED) {
    reason += std::string(" (") + std::strerror(errno) + ")";
  }
  fail(reason);
}

void XlsxWriter::startSheet() {
  ++sheets_;
  errno = 0;
  sheet_ = workbook_add_worksheet(workbook_, SheetName(sheets_).c_str());
  if (sheet_ == nullptr) {
    check(errno != 0 ? LXW_ERROR_CREATING_TMPFILE
                     : LXW_ERROR_MEMORY_MALLOC_FAILED);
  }
  madeSheets_.push_back(sheet_);
  rowsInSheet_ = 0;
  widths_.assign(columns_.size(), 0);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::string name(ColumnName(columns_[i]));
    widths_[i] = name.size() + kFilterButton;
    errno = 0;
    check(worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(i),
                                 name.c_str(), header_));
  }
  worksheet_freeze_panes(sheet_, 1, 0);
}

void XlsxWriter::endSheet() {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const double width =
        static_cast<double>(std::clamp(widths_[i] + 1, kNarrowest, kWidest));
    const auto column = static_cast<lxw_col_t>(i);
    errno = 0;
    check(worksheet_set_column(sheet_, column, column, width, nullptr));
  }
  errno = 0;
  check(worksheet_autofilter(sheet_, 0, 0, static_cast<lxw_row_t>(rowsInSheet_),
                             static_cast<lxw_col_t>(columns_.size() - 1)));
}

void XlsxWriter::writeRow(const ExportRow& row, std::int64_t) {
  summary_.add(row);
  if (rowsInSheet_ == rowsPerSheet_) {
    endSheet();
    startSheet();
  }
  ++rowsInSheet_;
  const auto at = static_cast<lxw_row_t>(rowsInSheet_);
  errno = 0;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const auto column = static_cast<lxw_col_t>(i);
    const ExportCell cell = CellOf(row, columns_[i]);
    std::size_t width = 0;
    lxw_error error = LXW_NO_ERROR;
    switch (cell.kind) {
      case ExportCell::Kind::kText:
        // An empty text is no cell at all, as a spreadsheet keeps it.
        if (!cell.text->empty()) {
          error = worksheet_write_string(sheet_, at, column, cell.text->c_str(),
                                         nullptr);
          width = Characters(*cell.text);
        }
        break;
      case ExportCell::Kind::kNumber:
        error = worksheet_write_number(
            sheet_, at, column, static_cast<double>(cell.number), nullptr);
        width = Digits(cell.number);
        break;
      case ExportCell::Kind::kDate: {
        if (!*cell.date) break;
        const std::string& iso = **cell.date;
        width = iso.size();
        // The 1900 date system counts a 29 February 1900 that never was:
        // a date before March 1900 would show one day off.
        if (iso < "1900-03-01") {
          error =
              worksheet_write_string(sheet_, at, column, iso.c_str(), nullptr);
          break;
        }
        lxw_datetime date{};
        date.year = Number(std::string_view(iso).substr(0, 4));
        date.month = Number(std::string_view(iso).substr(5, 2));
        date.day = Number(std::string_view(iso).substr(8, 2));
        error = worksheet_write_datetime(sheet_, at, column, &date, date_);
        break;
      }
    }
    check(error);
    widths_[i] = std::max(widths_[i], width);
  }
}

void XlsxWriter::writeSummary() {
  errno = 0;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook_, "Summary");
  if (sheet == nullptr) check(LXW_ERROR_MEMORY_MALLOC_FAILED);
  madeSheets_.push_back(sheet);
  // Two tables side by side, written a row at a time as the mode asks:
  // security levels in A:B, years in D:E, their charts beside them.
  const auto levels = summary_.bySecurityLevel.size();
  const auto years =
      summary_.byLastOnYear.size() + (summary_.withoutLastOn != 0 ? 1 : 0);
  auto text = [&](lxw_row_t row, lxw_col_t column, const char* value,
                  lxw_format* format) {
    check(worksheet_write_string(sheet, row, column, value, format));
  };
  auto number = [&](lxw_row_t row, lxw_col_t column, double value) {
    check(worksheet_write_number(sheet, row, column, value, nullptr));
  };
  text(0, 0, "security_level", header_);
  text(0, 1, "users", header_);
  text(0, 3, "last_on_year", header_);
  text(0, 4, "users", header_);
  auto level = summary_.bySecurityLevel.begin();
  auto year = summary_.byLastOnYear.begin();
  for (lxw_row_t row = 1; row <= std::max(levels, years); ++row) {
    if (level != summary_.bySecurityLevel.end()) {
      number(row, 0, level->first);
      number(row, 1, static_cast<double>(level->second));
      ++level;
    }
    if (year != summary_.byLastOnYear.end()) {
      number(row, 3, year->first);
      number(row, 4, static_cast<double>(year->second));
      ++year;
    } else if (row == years && summary_.withoutLastOn != 0) {
      text(row, 3, "none", nullptr);
      number(row, 4, static_cast<double>(summary_.withoutLastOn));
    }
  }
  check(worksheet_set_column(sheet, 0, 0, 16, nullptr));
  check(worksheet_set_column(sheet, 3, 3, 14, nullptr));

  auto chart = [&](lxw_col_t column, std::size_t rows, const char* title,
                   lxw_row_t at) {
    lxw_chart* drawn = workbook_add_chart(workbook_, LXW_CHART_COLUMN);
    if (drawn == nullptr) check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    lxw_chart_series* series = chart_add_series(drawn, nullptr, nullptr);
    if (series == nullptr) check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const auto last = static_cast<lxw_row_t>(std::max<std::size_t>(rows, 1));
    chart_series_set_categories(series, "Summary", 1, column, last, column);
    chart_series_set_values(series, "Summary", 1,
                            static_cast<lxw_col_t>(column + 1), last,
                            static_cast<lxw_col_t>(column + 1));
    chart_series_set_name(series, "users");
    chart_title_set_name(drawn, title);
    chart_legend_set_position(drawn, LXW_CHART_LEGEND_NONE);
    check(worksheet_insert_chart(sheet, at, 6, drawn));
  };
  chart(0, levels, "Users per security level", 1);
  chart(3, years, "Users by year of last call", 17);
}

void XlsxWriter::finish() {
  endSheet();
  writeSummary();
  // The library keeps a sheet's rows in a temporary file and does not
  // look at its writes: a disk that fills or a file size limit would give
  // a sheet cut short in a workbook that seems whole.
  for (lxw_worksheet* sheet : madeSheets_) {
    std::FILE* rows = sheet->optimize_tmpfile;
    errno = 0;
    if (rows != nullptr && (std::fflush(rows) != 0 || std::ferror(rows))) {
      fail(std::string("a temporary file: ") +
           (errno != 0 ? std::strerror(errno) : "write error"));
    }
  }
  errno = 0;
  const lxw_error error = workbook_close(workbook_);
  // The library frees the workbook whether or not it could write it.
  workbook_ = nullptr;
  check(error);
}

}  // namespace rollcall
