#pragma once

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

 private:
  PrintChannel& console_;
};

}  // namespace rollcall
