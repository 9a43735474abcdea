#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rollcall {

// The three options as the command-line text gives them, read once.
struct Options {
  // The /P: value as a number; nullopt when /P: is absent, so the page
  // length keeps its first value.
  std::optional<float> pageLength;
  // The /F: value; empty sends the report to the printer.
  std::string reportFile;
  // /BUBBLE: the step-back exchange sort instead of the default sort.
  bool stepBackSort = false;
};

// Looks every option up in the command-line text. Throws RunError ("Type
// mismatch", "Overflow") for a /P: value that cannot be read as a number.
Options ReadOptions(std::string_view commandLineText);

}  // namespace rollcall
