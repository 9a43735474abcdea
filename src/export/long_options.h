#pragma once

#include <string>
#include <vector>

#include "platform/long_option_scan.h"

namespace rollcall {

// A command line taken apart the GNU way (getopt_long): options in any
// order among the operands, "--" ending them, long names abbreviated.
struct ParsedArguments {
  std::vector<GivenOption> options;
  std::vector<std::string> operands;
  std::string error;  // a message when the line is not valid
};
ParsedArguments ParseLongOptions(const std::vector<std::string>& arguments,
                                 const std::string& shortOptions,
                                 const std::vector<LongOption>& longOptions);

}  // namespace rollcall
