/*
 * Flattens the arguments into one upper-cased string and finds options in it as plain substrings,
 * so callers must pass option names in upper case.
 */
#include "run/command_line.h"

#include "bytes/ascii_case.h"

namespace rollcall {

std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  // The explicit length 2 keeps the zero byte in the set; without it the literal would end at the
  // carriage return.
  std::size_t end = tail.find_first_of(std::string_view("\r\0", 2));
  if (end != std::string::npos) tail.erase(end);
  std::size_t start = tail.find_first_not_of(' ');
  tail.erase(0, start == std::string::npos ? tail.size() : start);
  for (char& c : tail) c = AsciiUpper(c);
  return tail;
}

bool OptionPresent(std::string_view commandLineText, std::string_view option) {
  return commandLineText.find(option) != std::string_view::npos;
}

std::string OptionValue(std::string_view commandLineText,
                        std::string_view option) {
  std::size_t at = commandLineText.find(option);
  if (at == std::string_view::npos) return std::string();
  std::string_view rest = commandLineText.substr(at + option.size());
  // With no delimiter left, npos makes substr take the whole rest: "/P:60/F:A" gives "60" for /P:
  // and "A" for /F:.
  return std::string(rest.substr(0, rest.find_first_of(" /")));
}

}  // namespace rollcall
