#pragma once

#include <array>
#include <string_view>

namespace rollcall {

// The credit lines of the banner and of every page header: nine spaces and
// a line of text, each shorter than 80 characters so that it takes exactly
// one printer line.
inline constexpr std::array<std::string_view, 4> kCreditLines = {
    "         A listing of every user of the board, in name order.",
    "         Last name first; one block of eight lines a user.",
    "         Written for the sysop of a Corvane bulletin board.",
    "         Free to copy and to share with other sysops.",
};

}  // namespace rollcall
