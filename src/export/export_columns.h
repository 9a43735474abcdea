#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_row.h"

namespace rollcall {

// The columns of a row, in the order of kExportColumns.
enum class ExportColumn : std::uint8_t {
  kRecord,
  kName,
  kFirstName,
  kLastName,
  kAddress,
  kPhone,
  kSecurityLevel,
  kTimesOn,
  kUploads,
  kDownloads,
  kKUploaded,
  kKDownloaded,
  kLastOn,
  kLastOnIso,
  kBirthDate,
  kBirthDateIso,
};
// The columns an export writes, in the order written; never empty (the
// choice of columns refuses an empty list).
using ExportColumns = std::vector<ExportColumn>;

std::string_view ColumnName(ExportColumn column);

// Every column, in their order.
ExportColumns AllExportColumns();
// Whether a column is fit to publish: no address, no phone, no birth date.
bool IsPublicColumn(ExportColumn column);
// The columns fit to publish, in their order.
ExportColumns PublicExportColumns();

// The columns a comma-separated list names, in its order, or the message of
// a list that is not valid (and no columns): an unknown name (the message
// lists the valid ones), a name given twice, an empty list or name.
struct ParsedColumns {
  ExportColumns columns;
  std::string error;
};
ParsedColumns ParseExportColumns(std::string_view list);

// What a cell holds, told apart as each format stores it: a text, a
// number, or an ISO date (absent when the stored date is not one). The
// pointers point into the row.
struct ExportCell {
  enum class Kind : std::uint8_t { kText, kNumber, kDate };
  Kind kind = Kind::kText;
  const std::string* text = nullptr;                 // kText
  std::int64_t number = 0;                           // kNumber
  const std::optional<std::string>* date = nullptr;  // kDate
};
ExportCell CellOf(const ExportRow& row, ExportColumn column);

}  // namespace rollcall
