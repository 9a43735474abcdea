#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/export_columns.h"

namespace rollcall {

enum class ExportFormat { kCsv, kJsonLines, kSqlite, kXlsx, kHtml };
enum class ExportOrder { kName, kRecord };

// What the command line asks of the export.
struct ExportOptions {
  std::string board = ".";
  ExportFormat format = ExportFormat::kCsv;
  std::string output = "-";  // "-": standard output
  ExportOrder order = ExportOrder::kName;
  bool spreadsheet = false;
  // The columns to write, in their order (--columns, --public).
  ExportColumns columns = AllExportColumns();
  bool help = false;
  bool version = false;
};

// The options of `arguments` (the words after the program's name), or the
// message of a command line that is not valid: an unknown option, a missing
// or unknown value, an operand, --spreadsheet without CSV, SQLite or xlsx
// without a file, a column list that is not valid or names a column that
// --public leaves out.
struct ParsedExportOptions {
  ExportOptions options;
  std::string error;
};
ParsedExportOptions ParseExportOptions(
    const std::vector<std::string>& arguments);

// The text of --help.
extern const char* const kExportUsage;

}  // namespace rollcall
