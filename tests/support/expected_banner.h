#pragma once

#include <string>

namespace rollcall::testing {

// The banner lines at the head of every report, as the program writes them.
inline const std::string kBannerReport =
    "ROLLCALL: A Corvane Utility by the ROLLCALL developers\r\n"
    "         A listing of every user of the board, in name order.\r\n"
    "         Last name first; one block of eight lines a user.\r\n"
    "         Written for the sysop of a Corvane bulletin board.\r\n"
    "         Free to copy and to share with other sysops.\r\n"
    " \r\n";

// The eight banner lines on a redirected console.
inline const std::string kBannerConsole =
    kBannerReport +
    "Press Control-C to abort processing and return to system\r\n"
    "Reading the PXUSERS.DAT file - please wait...\r\n";

}  // namespace rollcall::testing
