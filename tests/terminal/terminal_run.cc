/*
 * Builds the options for running the real program in the fixture's scratch folder, and cuts the
 * rows from the banner on out of its terminal output.
 */
#include "terminal/terminal_run.h"

namespace rollcall::testing {

void KeepOutputOnInterrupt(termios& modes) {
  modes.c_lflag |= NOFLSH;
  modes.c_lflag &= static_cast<tcflag_t>(~ECHOCTL);
}

PtyOptions TerminalRunTest::runOptions(
    std::vector<std::string> arguments) const {
  PtyOptions options;
  options.binary = ROLLCALL_BINARY;
  options.arguments = std::move(arguments);
  options.workingDirectory = folder_.path();
  options.environment = {{"ROLLCALL_LPT1", ""}};
  return options;
}

std::vector<std::string> TerminalRunTest::RowsFromBanner(
    const std::string& output) {
  TerminalScreen screen(output);
  int title = screen.findRow(kBannerRows.front());
  // Without a title row the list is empty, as -1 cannot be used as an offset.
  if (title < 0) return {};
  return std::vector<std::string>(screen.rows().begin() + title,
                                  screen.rows().end());
}

}  // namespace rollcall::testing
