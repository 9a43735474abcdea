/*
 * Turns column names into ExportColumn values, and those into the cells of a row. The enum value
 * doubles as the index into kExportColumns, so names, enumerators and the order of
 * AllExportColumns hang together by position alone. The public list and the parser both walk
 * AllExportColumns, while CellOf picks the row's field for one column at a time and copies no
 * text.
 */
#include "export/export_columns.h"

namespace rollcall {

// The index is not checked: `column` must be one of the enumerators, and a new enumerator needs
// its name at the same position of kExportColumns.
std::string_view ColumnName(ExportColumn column) {
  return kExportColumns[static_cast<std::size_t>(column)];
}

ExportColumns AllExportColumns() {
  ExportColumns columns;
  for (std::size_t i = 0; i < std::size(kExportColumns); ++i) {
    columns.push_back(static_cast<ExportColumn>(i));
  }
  return columns;
}

bool IsPublicColumn(ExportColumn column) {
  switch (column) {
    case ExportColumn::kAddress:
    case ExportColumn::kPhone:
    case ExportColumn::kBirthDate:
    case ExportColumn::kBirthDateIso:
      return false;
    // A column not listed above counts as public, so a new one with personal data must be added to
    // the cases or --public will write it.
    default:
      return true;
  }
}

ExportColumns PublicExportColumns() {
  ExportColumns columns;
  for (ExportColumn column : AllExportColumns()) {
    if (IsPublicColumn(column)) columns.push_back(column);
  }
  return columns;
}

ParsedColumns ParseExportColumns(std::string_view list) {
  ParsedColumns parsed;
  // Built before parsing because two of the refusals quote every valid name.
  std::string valid;
  for (std::string_view name : kExportColumns) {
    if (!valid.empty()) valid += ", ";
    valid += name;
  }
  // Columns taken before the error are dropped, so a caller never sees half a list next to a
  // message.
  auto refuse = [&parsed](std::string message) {
    parsed.columns.clear();
    parsed.error = std::move(message);
    return parsed;
  };
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = list.find(',', at);
    // An empty name covers an empty list and stray commas alike. For "name," the first pass takes
    // "name" and sets `at` to 5, the length of the list; substr allows that position and gives "",
    // which is refused.
    const std::string_view name =
        list.substr(at, comma == std::string_view::npos ? comma : comma - at);
    if (name.empty()) {
      return refuse("an empty column name in '" + std::string(list) +
                    "' (the columns: " + valid + ")");
    }
    bool found = false;
    for (ExportColumn column : AllExportColumns()) {
      if (ColumnName(column) != name) continue;
      for (ExportColumn taken : parsed.columns) {
        if (taken == column) {
          return refuse("the column '" + std::string(name) + "' given twice");
        }
      }
      parsed.columns.push_back(column);
      found = true;
    }
    if (!found) {
      return refuse("unknown column '" + std::string(name) +
                    "' (the columns: " + valid + ")");
    }
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return parsed;
}

// Text and date cells point at the row's own strings, so `row` must outlive the cell; a temporary
// row would leave them dangling. A missing date is still a non-null pointer, to an empty optional.
ExportCell CellOf(const ExportRow& row, ExportColumn column) {
  using Kind = ExportCell::Kind;
  auto text = [](const std::string& value) {
    return ExportCell{Kind::kText, &value, 0, nullptr};
  };
  auto number = [](std::int64_t value) {
    return ExportCell{Kind::kNumber, nullptr, value, nullptr};
  };
  auto date = [](const std::optional<std::string>& value) {
    return ExportCell{Kind::kDate, nullptr, 0, &value};
  };
  switch (column) {
    case ExportColumn::kRecord:
      return number(row.record);
    case ExportColumn::kName:
      return text(row.name);
    case ExportColumn::kFirstName:
      return text(row.firstName);
    case ExportColumn::kLastName:
      return text(row.lastName);
    case ExportColumn::kAddress:
      return text(row.address);
    case ExportColumn::kPhone:
      return text(row.phone);
    case ExportColumn::kSecurityLevel:
      return number(row.securityLevel);
    case ExportColumn::kTimesOn:
      return number(row.timesOn);
    case ExportColumn::kUploads:
      return number(row.uploads);
    case ExportColumn::kDownloads:
      return number(row.downloads);
    case ExportColumn::kKUploaded:
      return number(row.kUploaded);
    case ExportColumn::kKDownloaded:
      return number(row.kDownloaded);
    case ExportColumn::kLastOn:
      return text(row.lastOn);
    case ExportColumn::kLastOnIso:
      return date(row.lastOnIso);
    case ExportColumn::kBirthDate:
      return text(row.birthDate);
    case ExportColumn::kBirthDateIso:
      return date(row.birthDateIso);
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return text(row.name);
}

}  // namespace rollcall
