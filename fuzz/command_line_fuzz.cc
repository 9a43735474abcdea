// The command line as the run reads it: the arguments (the input split at
// line feeds) joined into the command-line text, the options looked up in
// it and the /P: value read as a number. The input is also read as a
// number on its own, since /P: hands ReadNumber any bytes up to a space or
// "/".

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/run_error.h"
#include "run/command_line.h"
#include "run/number_reading.h"

namespace {

using rollcall::RunError;

std::vector<std::string> Arguments(std::string_view input) {
  std::vector<std::string> arguments;
  while (true) {
    const std::size_t end = input.find('\n');
    arguments.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) return arguments;
    input.remove_prefix(end + 1);
  }
}

void CheckText(std::string_view text) {
  FUZZ_CHECK(text.empty() || text.front() != ' ');
  for (const char c : text) {
    FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
    FUZZ_CHECK(c != '\r' && c != '\0');
  }
}

void CheckValue(std::string_view text, std::string_view option) {
  const std::string value = rollcall::OptionValue(text, option);
  FUZZ_CHECK(value.find_first_of(" /") == std::string::npos);
  if (!rollcall::OptionPresent(text, option)) {
    FUZZ_CHECK(value.empty());
    return;
  }
  const std::size_t at = text.find(option);
  FUZZ_CHECK(text.substr(at + option.size(), value.size()) == value);
}

// A number read is finite; anything else is a RunError with one of the two
// messages the reading has.
void CheckNumber(std::string_view text) {
  try {
    const float number = rollcall::ReadNumber(text);
    FUZZ_CHECK(std::isfinite(number));
  } catch (const RunError& error) {
    const std::string_view message = error.what();
    FUZZ_CHECK(message == "Overflow" || message == "Type mismatch");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string text = rollcall::CommandLineText(Arguments(input));
  CheckText(text);
  for (const std::string_view option : {"/P:", "/F:", "/BUBBLE"}) {
    CheckValue(text, option);
  }
  CheckNumber(rollcall::OptionValue(text, "/P:"));
  CheckNumber(input);
  return 0;
}
