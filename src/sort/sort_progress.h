#pragma once

namespace rollcall {

// Told when a pass of the step-back sort begins, for whatever shows it.
class SortProgress {
 public:
  // Pass `passNumber` (from 1) begins; its comparisons follow at once.
  virtual void passStarted(int passNumber) = 0;

 protected:
  ~SortProgress() = default;
};

}  // namespace rollcall
