#include "run/console_progress.h"

#include <cstring>

#include "print/number_text.h"
#include "print/print_line.h"

namespace rollcall {

namespace {

constexpr std::int32_t kPlainDigitsBelow = 10'000'000;
constexpr std::string_view kCounterText = "Reading Record";
static_assert(ConsoleProgress::kTextAt == 2 &&
              ConsoleProgress::kNumberAt ==
                  ConsoleProgress::kTextAt + kCounterText.size());
// A line at least this wide takes each of the counter's items whole.
constexpr int kWidthForCounter = 40;

}  // namespace

void ConsoleProgress::readingStarted(std::int32_t) { PrintLine(console_, ""); }

ConsoleProgress::ConsoleProgress(PrintChannel& console) : console_(console) {
  counter_[0] = '\r';
  std::memcpy(counter_.data() + kTextAt, kCounterText.data(),
              kCounterText.size());
}

void ConsoleProgress::recordRead(std::int32_t recordNumber) {
  if (recordNumber >= kPlainDigitsBelow || recordNumber < 1 ||
      console_.kind() != PrintChannel::Kind::kConsole ||
      console_.width < kWidthForCounter) [[unlikely]] {
    printCounterItems(recordNumber);
    return;
  }
  // The number item (" n ") of one record follows from the last one's by a
  // step of its digits, where it lies behind the text.
  char* const number = counter_.data() + kNumberAt;
  if (recordNumber == shown_ + 1 && shown_ > 0) [[likely]] {
    std::size_t digit = numberSize_ - 2;
    while (number[digit] == '9') number[digit--] = '0';
    if (digit == 0) {
      // Every digit was 9: one digit more.
      number[1] = '1';
      number[numberSize_ - 1] = '0';
      number[numberSize_++] = ' ';
    } else {
      ++number[digit];
    }
  } else {
    char* end = SpellWholeNumber(recordNumber, number);
    *end++ = ' ';
    numberSize_ = static_cast<std::size_t>(end - number);
  }
  shown_ = recordNumber;
  // The statement as moveToColumnOne, printText and printNumber would write
  // it: each item that does not fit the rest of the line starts the next.
  // On a line this wide, only the first item can need a line end of its
  // own, but for one case laid out apart.
  const int itemsSize = static_cast<int>(kCounterText.size() + numberSize_);
  std::size_t start = kTextAt;
  int column = console_.column;
  if (console_.returnsToColumnOne()) {
    counter_[kTextAt - 1] = '\r';
    start = kTextAt - 1;
    column = 0;
  } else if (column + static_cast<int>(kCounterText.size()) > console_.width) {
    counter_[kTextAt - 1] = '\n';
    start = 0;
    column = 0;
  } else if (column + itemsSize > console_.width) [[unlikely]] {
    printNumberOnNextLine();
    return;
  }
  console_.printOpenStatement(std::string_view(counter_.data() + start,
                                               kNumberAt - start + numberSize_),
                              column + itemsSize);
}

void ConsoleProgress::printNumberOnNextLine() {
  char* out = statement_.data();
  std::memcpy(out, kCounterText.data(), kCounterText.size());
  out += kCounterText.size();
  *out++ = '\r';
  *out++ = '\n';
  std::memcpy(out, counter_.data() + kNumberAt, numberSize_);
  out += numberSize_;
  console_.printOpenStatement(
      std::string_view(statement_.data(),
                       static_cast<std::size_t>(out - statement_.data())),
      static_cast<int>(numberSize_));
}

void ConsoleProgress::printCounterItems(std::int32_t recordNumber) {
  shown_ = 0;
  console_.moveToColumnOne();
  console_.printText(kCounterText);
  // The counter is a single-precision value; below 10^7 it is spelled as
  // the whole number, which needs no rounding to find its digits.
  if (recordNumber < kPlainDigitsBelow) {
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
