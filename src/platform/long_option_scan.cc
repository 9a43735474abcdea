#include "platform/long_option_scan.h"

#include <getopt.h>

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
    const int previous = optind == 0 ? 1 : optind;
    const int code = ::getopt_long(argc, argv.data(), optionString.c_str(),
                                   table.data(), nullptr);
    if (code == -1) break;
    if (code == '?' || code == ':') {
      scan.fault = code;
      scan.faultLetter = code == '?' ? static_cast<char>(optopt) : 0;
      scan.faultWord =
          previous < argc ? copies[static_cast<std::size_t>(previous)] : "";
      return scan;
    }
    scan.options.push_back({code, optarg != nullptr ? optarg : ""});
  }
  for (int i = optind; i < argc; ++i) {
    scan.operands.push_back(copies[static_cast<std::size_t>(i)]);
  }
  return scan;
}

}  // namespace rollcall
