#include "run/console_progress.h"

#include "print/print_line.h"

namespace rollcall {

void ConsoleProgress::readingStarted(std::int32_t) { PrintLine(console_, ""); }

void ConsoleProgress::recordRead(std::int32_t recordNumber) {
  console_.moveToColumnOne();
  console_.printText("Reading Record");
  console_.printNumber(static_cast<float>(recordNumber));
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
