#pragma once

#include <cstdint>
#include <span>

namespace rollcall {

// An open board file, read only. Closed when destroyed.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;

  // The length in bytes at the moment it is asked, as the host gives it.
  virtual std::int64_t length() = 0;

  // Fills `out` with the bytes from `offset` on. Bytes beyond the end of the
  // file are zero; reaching the end is not an error. Throws RunError on a
  // read fault.
  virtual void readAt(std::int64_t offset, std::span<char> out) = 0;
};

}  // namespace rollcall
