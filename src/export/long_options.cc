#include "export/long_options.h"

namespace rollcall {

ParsedArguments ParseLongOptions(const std::vector<std::string>& arguments,
                                 const std::string& shortOptions,
                                 const std::vector<LongOption>& longOptions) {
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.emplace_back("rollcall-export");
  words.insert(words.end(), arguments.begin(), arguments.end());
  LongOptionScan scan = ScanLongOptions(words, shortOptions, longOptions);

  ParsedArguments parsed;
  parsed.options = std::move(scan.options);
  parsed.operands = std::move(scan.operands);
  // The messages getopt itself would write, had it been let.
  if (scan.fault == ':') {
    parsed.error = "option '" + scan.faultWord + "' requires an argument";
  } else if (scan.fault == '?' && scan.faultLetter != 0) {
    parsed.error = std::string("invalid option -- '") + scan.faultLetter + "'";
  } else if (scan.fault == '?') {
    parsed.error = "unrecognized option '" + scan.faultWord + "'";
  }
  return parsed;
}

}  // namespace rollcall
