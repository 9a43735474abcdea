#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "print/print_channel.h"
#include "sort/sort_progress.h"
#include "userdata/reading_progress.h"

namespace rollcall {

// The passes' progress on the console: a line end, then the counter
// "Reading Record n" redrawn in place for every record read (on a terminal;
// redirected, the redraws follow one another), and the open pass line
// "Sort Pass Number 1 " at column one, shown at once since nothing more is
// shown until the sort ends. The cursor stays behind the last of them.
class ConsoleProgress final : public ReadingProgress, public SortProgress {
 public:
  // `console` is not owned and must outlive this.
  explicit ConsoleProgress(PrintChannel& console) : console_(console) {}

  void readingStarted(std::int32_t count) override;
  void recordRead(std::int32_t recordNumber) override;
  void passStarted(int passNumber) override;

  // Room for the counter's number item: the sign, seven digits, a space.
  static constexpr std::size_t kNumberRoom = 16;
  // The longest counter statement: a carriage return, two line ends, the
  // text "Reading Record" and the number item in its room.
  static constexpr std::size_t kLongestCounter = 1 + 2 + 14 + 2 + kNumberRoom;

 private:
  // The counter as its items, each through the channel: for what the
  // statement laid out whole does not cover.
  void printCounterItems(std::int32_t recordNumber);

  PrintChannel& console_;
  // The number item of the counter last laid out whole, `numberSize_`
  // bytes of it, and its number; 0 when there is none to step from.
  std::array<char, kNumberRoom> number_{};
  std::size_t numberSize_ = 0;
  std::int32_t shown_ = 0;
  // Where each counter statement is laid out. A member, not a local: a
  // local array would cost the stack guard's check at every record, and the
  // call that hands the statement over can then end recordRead's own.
  std::array<char, kLongestCounter> statement_;
};

}  // namespace rollcall
