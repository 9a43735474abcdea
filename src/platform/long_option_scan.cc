#include "platform/long_option_scan.h"

#include <getopt.h>

#include <algorithm>

namespace rollcall {

LongOptionScan ScanLongOptions(const std::vector<std::string>& words,
                               const std::string& shortOptions,
                               const std::vector<LongOption>& longOptions) {
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& copy : copies) argv.push_back(copy.data());
  argv.push_back(nullptr);

  std::vector<option> table;
  table.reserve(longOptions.size() + 1);
  for (const LongOption& given : longOptions) {
    table.push_back({given.name,
                     given.takesValue ? required_argument : no_argument,
                     nullptr, given.code});
  }
  table.push_back({nullptr, 0, nullptr, 0});

  LongOptionScan scan;
  // ':' first: a missing value is told from an unknown option.
  const std::string optionString = ":" + shortOptions;
  optind = 0;  // a fresh scan
  opterr = 0;
  const int argc = static_cast<int>(copies.size());
  for (;;) {
    const int code = ::getopt_long(argc, argv.data(), optionString.c_str(),
                                   table.data(), nullptr);
    if (code == -1) break;
    if (code == '?' || code == ':') {
      // A fault of a long option or of a word's last letter has stepped
      // past its word, and getopt has not yet moved the operands it passed
      // over: argv[optind - 1] is that word.
      const int at = std::min(optind, argc) - 1;
      scan.faultWord = at > 0 ? argv[static_cast<std::size_t>(at)] : "";
      // optopt: 0 for an unknown long option, its code for a long option
      // at fault, the letter for a short one.
      const bool unwanted = std::any_of(
          longOptions.begin(), longOptions.end(), [](const LongOption& given) {
            return !given.takesValue && given.code == optopt;
          });
      if (code == ':') {
        scan.fault = OptionFault::kMissingValue;
      } else if (optopt != 0 && unwanted) {
        scan.fault = OptionFault::kUnwantedValue;
      } else {
        scan.fault = OptionFault::kUnknown;
        scan.faultLetter = static_cast<char>(optopt);
      }
      return scan;
    }
    scan.options.push_back({code, optarg != nullptr ? optarg : ""});
  }
  // The words as getopt left them: the operands after the options.
  for (int i = optind; i < argc; ++i) {
    scan.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
  }
  return scan;
}

}  // namespace rollcall
