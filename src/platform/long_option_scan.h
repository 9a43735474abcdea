#pragma once

#include <string>
#include <vector>

namespace rollcall {

// An option that getopt_long(3) is to know by its long name.
struct LongOption {
  const char* name;
  bool takesValue;
  int code;  // the short letter, or a number above 255 for a long option only
};

struct GivenOption {
  int code;
  std::string value;
};

// A command line as getopt_long(3) takes it apart: options in any order
// among the operands, "--" ending them, long names abbreviated.
enum class OptionFault {
  kNone,
  kUnknown,        // an option getopt does not know (or an ambiguous one)
  kMissingValue,   // an option given without its value
  kUnwantedValue,  // --name=value for an option that takes none
};

struct LongOptionScan {
  std::vector<GivenOption> options;   // those before a fault
  std::vector<std::string> operands;  // none after a fault
  OptionFault fault = OptionFault::kNone;
  char faultLetter = 0;   // the short option at fault; 0 for a long one
  std::string faultWord;  // the word that held it
};

// Scans `words`, the program's name first, with getopt's own messages off.
// getopt's state is the process's: one scan at a time.
LongOptionScan ScanLongOptions(const std::vector<std::string>& words,
                               const std::string& shortOptions,
                               const std::vector<LongOption>& longOptions);

}  // namespace rollcall
