#pragma once

#include <cstdint>

namespace rollcall {

// Told how the index pass gets on, for whatever shows it: the listing's
// console counter, or nothing.
class ReadingProgress {
 public:
  // The records are counted, `count` of them, and none is read yet.
  virtual void readingStarted(std::int32_t count) = 0;
  // Record `recordNumber` (from 1) has been read, its entry not yet made.
  virtual void recordRead(std::int32_t recordNumber) = 0;

 protected:
  ~ReadingProgress() = default;
};

// Shows nothing: for a reader of the user file without a console.
class SilentReading final : public ReadingProgress {
 public:
  void readingStarted(std::int32_t) override {}
  void recordRead(std::int32_t) override {}
};

}  // namespace rollcall
