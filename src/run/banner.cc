/*
 * Writes one title block to both channels, the console first, and adds the abort hint and the wait
 * notice on the console alone.
 */
#include "run/banner.h"

#include <string_view>

#include "print/print_line.h"
#include "report/credit_lines.h"

namespace rollcall {

namespace {

void TitleAndCredits(PrintChannel& channel) {
  PrintLine(channel, kBannerTitle);
  for (std::string_view credit : kCreditLines) PrintLine(channel, credit);
  PrintLine(channel, " ");
}

}  // namespace

void ShowBanner(PrintChannel& console, PrintChannel& report) {
  TitleAndCredits(console);
  // These two follow the block's six lines to make the console's eight.
  PrintLine(console,
            "Press Control-C to abort processing and return to system");
  PrintLine(console, "Reading the PXUSERS.DAT file - please wait...");
  TitleAndCredits(report);
}

}  // namespace rollcall
