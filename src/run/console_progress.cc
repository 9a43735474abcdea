#include "run/console_progress.h"

#include <cstring>

#include "print/number_text.h"
#include "print/print_line.h"

namespace rollcall {

namespace {

constexpr std::int32_t kPlainDigitsBelow = 10'000'000;
constexpr std::string_view kCounterText = "Reading Record";
static_assert(ConsoleProgress::kLongestCounter ==
              1 + 2 + kCounterText.size() + 2 + ConsoleProgress::kNumberRoom);
// A line at least this wide takes each of the counter's items whole.
constexpr int kWidthForCounter = 40;

}  // namespace

void ConsoleProgress::readingStarted(std::int32_t) { PrintLine(console_, ""); }

void ConsoleProgress::recordRead(std::int32_t recordNumber) {
  if (recordNumber >= kPlainDigitsBelow || recordNumber < 1 ||
      console_.kind() != PrintChannel::Kind::kConsole ||
      console_.width < kWidthForCounter) [[unlikely]] {
    printCounterItems(recordNumber);
    return;
  }
  // The number item (" n ") of one record follows from the last one's by a
  // step of its digits.
  if (recordNumber == shown_ + 1 && shown_ > 0) [[likely]] {
    std::size_t digit = numberSize_ - 2;
    while (number_[digit] == '9') number_[digit--] = '0';
    if (digit == 0) {
      // Every digit was 9: one digit more.
      number_[1] = '1';
      number_[numberSize_ - 1] = '0';
      number_[numberSize_++] = ' ';
    } else {
      ++number_[digit];
    }
  } else {
    char* end = SpellWholeNumber(recordNumber, number_.data());
    *end++ = ' ';
    numberSize_ = static_cast<std::size_t>(end - number_.data());
  }
  shown_ = recordNumber;
  // The statement as moveToColumnOne, printText and printNumber would write
  // it: each item that does not fit the rest of the line starts the next.
  char* out = statement_.data();
  int column = console_.column;
  const int width = console_.width;
  if (console_.returnsToColumnOne()) {
    *out++ = '\r';
    column = 0;
  }
  if (column + static_cast<int>(kCounterText.size()) > width) {
    *out++ = '\r';
    *out++ = '\n';
    column = 0;
  }
  std::memcpy(out, kCounterText.data(), kCounterText.size());
  out += kCounterText.size();
  column += static_cast<int>(kCounterText.size());
  if (column + static_cast<int>(numberSize_) > width) {
    *out++ = '\r';
    *out++ = '\n';
    column = 0;
  }
  // The whole room: a copy of a fixed size, of which numberSize_ count.
  std::memcpy(out, number_.data(), kNumberRoom);
  out += numberSize_;
  column += static_cast<int>(numberSize_);
  console_.printOpenStatement(
      std::string_view(statement_.data(),
                       static_cast<std::size_t>(out - statement_.data())),
      column);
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
