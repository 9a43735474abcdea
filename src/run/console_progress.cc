#include "run/console_progress.h"

#include "print/print_line.h"

namespace rollcall {

namespace {

constexpr std::int32_t kPlainDigitsBelow = 10'000'000;

}  // namespace

void ConsoleProgress::readingStarted(std::int32_t) { PrintLine(console_, ""); }

void ConsoleProgress::recordRead(std::int32_t recordNumber) {
  console_.moveToColumnOne();
  console_.printText("Reading Record");
  // The counter is a single-precision value; below 10^7 it is spelled as
  // the whole number, which needs no rounding to find its digits.
  if (recordNumber < kPlainDigitsBelow) [[likely]] {
    console_.printNumber(recordNumber);
  } else {
    console_.printNumber(static_cast<float>(recordNumber));
  }
  console_.endStatement();
}

void ConsoleProgress::passStarted(int passNumber) {
  console_.moveToColumnOne();
  console_.printText("Sort Pass Number");
  console_.printNumber(static_cast<float>(passNumber));
  console_.endStatement();
  console_.deliverGathered();
}

}  // namespace rollcall
