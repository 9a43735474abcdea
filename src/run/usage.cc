/*
 * Answers a command line that asks only for help or the version by matching its one word against
 * fixed spellings and returning one of two constant texts. Nothing is printed here and no state is
 * kept, so the caller shows the text or, on nullopt, goes on to the run.
 */
#include "run/usage.h"

namespace rollcall {

namespace {

// The defaults and ranges here are plain text, not taken from the code that applies them, so a
// change there needs the same change here.
constexpr const char* kUsage =
    "Usage: rollcall [/P:lines] [/F:file] [/BUBBLE]\n"
    "\n"
    "Lists every user of a Corvane bulletin board in name order (last name,\n"
    "then first name). Run it in the board's home directory, where\n"
    "pxsysdat.sys lies; it finds pxusers.dat in the directory named there.\n"
    "The board's files are only read, never written (a missing one is\n"
    "created empty).\n"
    "\n"
    "Options (in any case and order):\n"
    "  /P:lines   lines per report page (default 60; 0: no page headers)\n"
    "  /F:file    write the report to this file instead of the printer\n"
    "             (upper-cased; a / ends the name, so write folders with \\)\n"
    "  /BUBBLE    sort with the step-back exchange sort\n"
    "\n"
    "Without /F: the report goes to the printer LPT1:.\n"
    "\n"
    "Environment:\n"
    "  ROLLCALL_LPT1          where the printer's bytes go: a device or file\n"
    "                         path (default /dev/lp0, never created), or\n"
    "                         |command to pipe them, e.g.\n"
    "                         '|lpr -o cpi=12 -o lpi=7' (see the manual)\n"
    "  ROLLCALL_LPT1_TIMEOUT  whole seconds (1 to 86400) to wait for a\n"
    "                         printer that takes no bytes before \"Device\n"
    "                         timeout\" (default 30)\n"
    "  ROLLCALL_CHARSET       CP437 (default): the board's bytes as they are;\n"
    "                         UTF-8: code page 437 text shown as UTF-8\n"
    "  ROLLCALL_DRIVE_X       the host directory that stands for the DOS\n"
    "                         drive X: in board file names, e.g.\n"
    "                         ROLLCALL_DRIVE_C=/srv/bbs\n"
    "\n"
    "Exit status: 0 done, 1 error, 130 Ctrl-C, 128+n signal n.\n"
    "\n"
    "The same users as CSV, JSON Lines or SQLite, for other programs:\n"
    "rollcall-export (man rollcall-export).\n"
    "\n"
    "Every option, setting and message is explained in the manual:\n"
    "man rollcall\n";

// ROLLCALL_VERSION has to be a macro that expands to a string literal, because it is joined to its
// neighbours at compile time; a number or a variable would not compile.
constexpr const char* kVersion =
    "rollcall " ROLLCALL_VERSION
    "\n"
    "Copyright (C) 2026 the ROLLCALL developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

std::optional<std::string> UsageRequest(
    const std::vector<std::string>& arguments) {
  // This also keeps an empty list from reaching arguments[0]. With two words, such as "--help
  // /P:50", even the help word is left to the run.
  if (arguments.size() != 1) return std::nullopt;
  const std::string& word = arguments[0];
  // Whole words are compared, case included, so "--HELP" matches nothing here. The returned string
  // is a copy that the caller owns.
  if (word == "--help" || word == "-h" || word == "/?") return kUsage;
  if (word == "--version") return kVersion;
  return std::nullopt;
}

}  // namespace rollcall
