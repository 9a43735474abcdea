/*
 * Puts a program name before the arguments, lets ScanLongOptions take the line apart, and turns a
 * fault it reports into one message in `error`. Options and operands are handed over even then, so
 * an empty `error` is the only mark of a valid line.
 */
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
  switch (scan.fault) {
    case OptionFault::kNone:
      break;
    case OptionFault::kMissingValue:
      parsed.error = "option '" + scan.faultWord + "' requires an argument";
      break;
    case OptionFault::kUnwantedValue:
      // The word may still carry its value: "--all=yes" is cut at the first '=' to "--all".
      // Without a '=' the whole word stays.
      parsed.error = "option '" +
                     scan.faultWord.substr(0, scan.faultWord.find('=')) +
                     "' doesn't allow an argument";
      break;
    case OptionFault::kUnknown:
      // A letter other than 0 means a short option is at fault, and only that letter is named, not
      // the word around it.
      parsed.error =
          scan.faultLetter != 0
              ? std::string("invalid option -- '") + scan.faultLetter + "'"
              : "unrecognized option '" + scan.faultWord + "'";
      break;
  }
  return parsed;
}

}  // namespace rollcall
