#pragma once

#include "print/print_channel.h"

namespace rollcall {

// The title line of the banner, with its author credit.
inline constexpr const char* kBannerTitle =
    "ROLLCALL: A Corvane Utility by the ROLLCALL developers";

// The eight banner lines on the console, then the title, the four credit
// lines and a line of one space on the report channel, ahead of anything
// else written there.
void ShowBanner(PrintChannel& console, PrintChannel& report);

}  // namespace rollcall
