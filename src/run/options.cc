/*
 * Turns the command-line text into Options; testing for /P: first keeps an absent option apart
 * from an empty value, which ReadNumber reads as 0.
 */
#include "run/options.h"

#include "run/command_line.h"
#include "run/number_reading.h"

namespace rollcall {

Options ReadOptions(std::string_view commandLineText) {
  Options options;
  if (OptionPresent(commandLineText, "/P:")) {
    options.pageLength = ReadNumber(OptionValue(commandLineText, "/P:"));
  }
  options.reportFile = OptionValue(commandLineText, "/F:");
  options.stepBackSort = OptionPresent(commandLineText, "/BUBBLE");
  return options;
}

}  // namespace rollcall
