#include "platform/export_host.h"

#include <getopt.h>
#include <unistd.h>

namespace rollcall {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

ParsedArguments ParseLongOptions(const std::vector<std::string>& arguments,
                                 const std::string& shortOptions,
                                 const std::vector<LongOption>& longOptions) {
  std::vector<std::string> copies;
  copies.reserve(arguments.size() + 1);
  copies.emplace_back("rollcall-export");
  copies.insert(copies.end(), arguments.begin(), arguments.end());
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

  ParsedArguments parsed;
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
      const std::string given =
          previous < argc ? copies[static_cast<std::size_t>(previous)] : "";
      if (code == ':') {
        parsed.error = "option '" + given + "' requires an argument";
      } else if (optopt != 0) {
        parsed.error = std::string("invalid option -- '") +
                       static_cast<char>(optopt) + "'";
      } else {
        parsed.error = "unrecognized option '" + given + "'";
      }
      break;
    }
    parsed.options.push_back({code, optarg != nullptr ? optarg : ""});
  }
  for (int i = optind; i < argc && parsed.error.empty(); ++i) {
    parsed.operands.push_back(copies[static_cast<std::size_t>(i)]);
  }
  return parsed;
}

}  // namespace rollcall
