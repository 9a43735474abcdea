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
  explicit ConsoleProgress(PrintChannel& console);

  void readingStarted(std::int32_t count) override;
  void recordRead(std::int32_t recordNumber) override;
  void passStarted(int passNumber) override;

  // Room for the counter's number item: the sign, seven digits, a space.
  static constexpr std::size_t kNumberRoom = 16;
  // Where the counter's text and number item lie in its statement, behind
  // the room for a carriage return or a line end before them.
  static constexpr std::size_t kTextAt = 2;
  static constexpr std::size_t kNumberAt = kTextAt + 14;

 private:
  // The counter as its items, each through the channel: for what the
  // statement laid out whole does not cover.
  void printCounterItems(std::int32_t recordNumber);

  // The counter whose number item goes to the next line: "Reading Record",
  // a line end, the number item.
  void printNumberOnNextLine();

  PrintChannel& console_;
  // The counter statement last laid out whole: a carriage return and a
  // line end or a carriage return, "Reading Record", and the number item,
  // `numberSize_` bytes of it, of the record `shown_`; 0 when there is
  // none to step from. The statement given is the part of it that the
  // record's column needs. A member, not a local: a local array would cost
  // the stack guard's check at every record, and the call that hands the
  // statement over can then end recordRead's own.
  std::array<char, kNumberAt + kNumberRoom> counter_{};
  std::size_t numberSize_ = 0;
  std::int32_t shown_ = 0;
  // Where a counter whose number item starts the next line is laid out.
  std::array<char, (kNumberAt - kTextAt) + 2 + kNumberRoom> statement_;
};

}  // namespace rollcall
