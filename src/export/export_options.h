#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rollcall {

enum class ExportFormat { kCsv, kJsonLines, kSqlite };
enum class ExportOrder { kName, kRecord };

// What the command line asks of the export.
struct ExportOptions {
  std::string board = ".";
  ExportFormat format = ExportFormat::kCsv;
  std::string output = "-";  // "-": standard output
  ExportOrder order = ExportOrder::kName;
  bool spreadsheet = false;
  bool help = false;
  bool version = false;
};

// The options of `arguments` (the words after the program's name), or the
// message of a command line that is not valid: an unknown option, a missing
// or unknown value, an operand, --spreadsheet without CSV, SQLite without a
// file.
struct ParsedExportOptions {
  ExportOptions options;
  std::string error;
};
ParsedExportOptions ParseExportOptions(
    const std::vector<std::string>& arguments);

// The text of --help.
extern const char* const kExportUsage;

}  // namespace rollcall
