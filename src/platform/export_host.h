#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rollcall {

// The few host services of the export besides its files.

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

// Writes `text` to standard error; a failure is not reported anywhere.
void WriteStandardError(std::string_view text);

// A command line taken apart the GNU way (getopt_long): options in any
// order among the operands, "--" ending them, long names abbreviated.
struct LongOption {
  const char* name;
  bool takesValue;
  int code;  // the short letter, or a number above 255 for a long option only
};
struct GivenOption {
  int code;
  std::string value;
};
struct ParsedArguments {
  std::vector<GivenOption> options;
  std::vector<std::string> operands;
  std::string error;  // a message when the line is not valid
};
ParsedArguments ParseLongOptions(const std::vector<std::string>& arguments,
                                 const std::string& shortOptions,
                                 const std::vector<LongOption>& longOptions);

}  // namespace rollcall
