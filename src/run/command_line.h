#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rollcall {

// The command-line text in which every option is looked up: the arguments
// joined with one space between each two, leading spaces dropped, cut before
// the first carriage return or zero byte, a to z upper-cased, nothing else
// changed. Trailing spaces stay.
std::string CommandLineText(const std::vector<std::string>& arguments);

// True when `option` occurs anywhere in the text: X/P:5 holds /P:, and
// /BUBBLES holds /BUBBLE.
bool OptionPresent(std::string_view commandLineText, std::string_view option);

// The text written directly after the first occurrence of `option`, up to
// the next space or "/" or the end; empty when the option is absent.
std::string OptionValue(std::string_view commandLineText,
                        std::string_view option);

}  // namespace rollcall
