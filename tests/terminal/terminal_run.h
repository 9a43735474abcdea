#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/expected_banner.h"
#include "support/temp_dir.h"
#include "terminal/pty_session.h"
#include "terminal/terminal_screen.h"

namespace rollcall::testing {

// The banner as the screen shows it, one row a line.
inline const std::vector<std::string> kBannerRows = {
    "ROLLCALL: A Corvane Utility by the ROLLCALL developers",
    "         A listing of every user of the board, in name order.",
    "         Last name first; one block of eight lines a user.",
    "         Written for the sysop of a Corvane bulletin board.",
    "         Free to copy and to share with other sysops.",
    " ",
    "Press Control-C to abort processing and return to system",
    "Reading the PXUSERS.DAT file - please wait...",
};

// `stty noflsh -echoctl`, for tests that type Ctrl-C and look at the row
// where the program's own "^C" lands. Otherwise the terminal echoes the key
// as "^C" itself, beside the program's, and throws away the output not yet
// read when the key arrives: most of it, in tests that stop reading to hold
// the run in its counter. Ctrl-C still raises SIGINT.
void KeepOutputOnInterrupt(termios& modes);

// A scratch folder to hold a board, and runs of the real program in it on a
// terminal.
class TerminalRunTest : public ::testing::Test {
 protected:
  // A run of the program in the board's folder with `arguments`; the
  // printer is left unset, so a run that reaches for it fails.
  PtyOptions runOptions(std::vector<std::string> arguments) const;

  std::filesystem::path path(const std::string& name) const {
    return folder_ / name;
  }

  // Rows of the screen from the banner's title row on; every run on a
  // terminal that gets as far as the banner shows it.
  static std::vector<std::string> RowsFromBanner(const std::string& output);

  ScopedTempDir folder_;
};

}  // namespace rollcall::testing
