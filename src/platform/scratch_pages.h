#pragma once

#include <cstddef>

namespace rollcall {

// Memory for the working tables of one step, taken from the host as pages
// of their own and given back whole when the step ends. Memory from the
// allocator would stay with the process after it is freed and so raise the
// run's peak long after the step is over. No bytes when the host has none
// to give: the step then does without (data() is null).
class ScratchPages {
 public:
  explicit ScratchPages(std::size_t size);
  ~ScratchPages();
  ScratchPages(const ScratchPages&) = delete;
  ScratchPages& operator=(const ScratchPages&) = delete;

  // `size` bytes, all zero, aligned for any type; null when none were had.
  void* data() const { return data_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace rollcall
