/*
 * Turns the command line of the export into ExportOptions or one error message. ParseLongOptions
 * first splits the arguments into option codes, values and operands; a loop then applies the
 * options in the order given, and checks that need the whole command line follow. The first
 * problem found ends the work or is the only one reported, and the caller must look at `error`
 * before using the options, which may be partly filled in by then.
 */
#include "export/export_options.h"

#include "export/long_options.h"

namespace rollcall {
namespace {

// Codes for options without a short letter start above every 8-bit character value, so none can
// meet 'b', 'f', 'o' or 'h' in the switch.
enum : int { kOrder = 256, kSpreadsheet, kColumns, kPublic, kHelp, kVersion };

}  // namespace

// The formats, orders and column names are written out by hand here, so a change to the parser or
// to kExportColumns has to be made in this text too.
const char* const kExportUsage =
    "Usage: rollcall-export [OPTION]...\n"
    "Write every user of a Corvane board as CSV, JSON Lines, SQLite, an\n"
    "xlsx workbook or a web page.\n"
    "The board's files are only read.\n"
    "\n"
    "  -b, --board DIR        the board's home folder, where pxsysdat.sys\n"
    "                         lies (default: the current folder)\n"
    "  -f, --format FORMAT    csv (default), jsonl, sqlite, xlsx or html\n"
    "  -o, --output FILE      the file to write (default: standard output,\n"
    "                         also '-'); sqlite and xlsx need a file. A file\n"
    "                         is replaced whole or not at all\n"
    "      --order ORDER      name (default): the listing's order of\n"
    "                         rollcall; record: the user file's order\n"
    "      --spreadsheet      CSV for spreadsheet programs: a byte-order\n"
    "                         mark, and no cell read as a formula\n"
    "      --columns LIST     the columns to write, in this order, separated\n"
    "                         by commas (default: all of them)\n"
    "      --public           only the columns fit to publish: no address,\n"
    "                         no phone, no birth date\n"
    "  -h, --help             show this help and exit\n"
    "      --version          show the version and exit\n"
    "\n"
    "Columns: record, name, first_name, last_name, address, phone,\n"
    "security_level, times_on, uploads, downloads, k_uploaded, k_downloaded,\n"
    "last_on, last_on_iso, birth_date, birth_date_iso. The password is never\n"
    "written.\n"
    "\n"
    "Exit status: 0 on success, 1 on a failure, 2 on a bad command line.\n"
    "See rollcall-export(1).\n";

ParsedExportOptions ParseExportOptions(
    const std::vector<std::string>& arguments) {
  // The short letters and the long names share codes, so -b and --board reach the same case. The
  // flag in each entry says whether the option takes a value, and must agree with the colon after
  // its letter.
  const ParsedArguments parsed =
      ParseLongOptions(arguments, "b:f:o:h",
                       {{"board", true, 'b'},
                        {"format", true, 'f'},
                        {"output", true, 'o'},
                        {"order", true, kOrder},
                        {"spreadsheet", false, kSpreadsheet},
                        {"columns", true, kColumns},
                        {"public", false, kPublic},
                        {"help", false, kHelp},
                        {"version", false, kVersion}});
  ParsedExportOptions result;
  ExportOptions& options = result.options;
  bool columnsGiven = false;
  bool publicOnly = false;
  if (!parsed.error.empty()) {
    result.error = parsed.error;
    return result;
  }
  // A repeated option overwrites the earlier one: with "-f csv -f html" the format is html. A bad
  // value returns at once, so "-f foo --help" gives the error and not the help.
  for (const GivenOption& given : parsed.options) {
    switch (given.code) {
      case 'b':
        options.board = given.value;
        break;
      case 'f':
        if (given.value == "csv") {
          options.format = ExportFormat::kCsv;
        } else if (given.value == "jsonl") {
          options.format = ExportFormat::kJsonLines;
        } else if (given.value == "sqlite") {
          options.format = ExportFormat::kSqlite;
        } else if (given.value == "xlsx") {
          options.format = ExportFormat::kXlsx;
        } else if (given.value == "html") {
          options.format = ExportFormat::kHtml;
        } else {
          result.error = "unknown format '" + given.value +
                         "' (csv, jsonl, sqlite, xlsx or html)";
          return result;
        }
        break;
      case 'o':
        options.output = given.value;
        break;
      case kOrder:
        if (given.value == "name") {
          options.order = ExportOrder::kName;
        } else if (given.value == "record") {
          options.order = ExportOrder::kRecord;
        } else {
          result.error = "unknown order '" + given.value + "' (name or record)";
          return result;
        }
        break;
      case kSpreadsheet:
        options.spreadsheet = true;
        break;
      case kColumns: {
        ParsedColumns columns = ParseExportColumns(given.value);
        if (!columns.error.empty()) {
          result.error = columns.error;
          return result;
        }
        // A second --columns replaces the first list whole; the two are not joined.
        options.columns = std::move(columns.columns);
        columnsGiven = true;
        break;
      }
      case kPublic:
        // Only noted here, because --columns may still follow; the two are weighed against each
        // other after the loop, which makes their order on the command line irrelevant.
        publicOnly = true;
        break;
      case 'h':
      case kHelp:
        options.help = true;
        break;
      case kVersion:
        options.version = true;
        break;
    }
  }
  // Help and version skip the checks below, so "--help --spreadsheet -f xlsx" still shows the
  // help.
  if (options.help || options.version) return result;
  // Without --columns, --public chooses the columns itself. This has to come before the check
  // below, which would otherwise look at the default columns.
  if (publicOnly && !columnsGiven) options.columns = PublicExportColumns();
  if (publicOnly) {
    // A private column asked for by name is refused, not silently dropped: "--public --columns
    // name,phone" fails and names phone, so the output never lacks a column the user listed.
    for (ExportColumn column : options.columns) {
      if (!IsPublicColumn(column)) {
        result.error = "--public leaves out the column '" +
                       std::string(ColumnName(column)) +
                       "' (address, phone, birth_date and birth_date_iso)";
        return result;
      }
    }
  }
  // One chain, so the first rule broken gives the message. These rules wait until here because
  // each depends on operands or on the final values: "--spreadsheet -f xlsx -f csv" is accepted,
  // since csv is the format that stands at the end.
  if (!parsed.operands.empty()) {
    result.error = "unexpected argument '" + parsed.operands.front() + "'";
  } else if (options.board.empty() || options.output.empty()) {
    result.error = "an empty folder or file name";
  } else if (options.spreadsheet && options.format != ExportFormat::kCsv) {
    result.error = "--spreadsheet is for the csv format only";
  } else if (options.format == ExportFormat::kSqlite && options.output == "-") {
    result.error = "the sqlite format needs an output file (--output FILE)";
  } else if (options.format == ExportFormat::kXlsx && options.output == "-") {
    result.error =
        "the xlsx format needs an output file (--output FILE), never "
        "standard output";
  }
  return result;
}

}  // namespace rollcall
