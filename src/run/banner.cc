#include "run/banner.h"

#include <string_view>

#include "platform/abort_signal.h"
#include "report/credit_lines.h"

namespace rollcall {

namespace {

void Line(PrintChannel& channel, std::string_view text) {
  LookForAbort();
  channel.printText(text);
  channel.endLine();
}

void TitleAndCredits(PrintChannel& channel) {
  Line(channel, kBannerTitle);
  for (std::string_view credit : kCreditLines) Line(channel, credit);
  Line(channel, " ");
}

}  // namespace

void ShowBanner(PrintChannel& console, PrintChannel& report) {
  TitleAndCredits(console);
  Line(console, "Press Control-C to abort processing and return to system");
  Line(console, "Reading the PXUSERS.DAT file - please wait...");
  TitleAndCredits(report);
}

}  // namespace rollcall
