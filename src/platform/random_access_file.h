#pragma once

#include <cstddef>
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

  // The `size` bytes from `offset` on are about to be read: the file may
  // read them now, in place of what it read ahead before, and serve the
  // reads that lie within them from memory. Such a read gives the bytes a
  // read would have given at this moment, or at the moment of that read
  // (where the file is read ahead as itself, by a mapping). Only a hint: by
  // default nothing is read ahead. Throws RunError on a read fault.
  virtual void readAhead(std::int64_t /*offset*/, std::size_t /*size*/) {}

  // The `size` bytes from `offset` on will be read soon: where they lie in
  // what was read ahead, the memory may start bringing them in. Only a
  // hint, with no effect on any result.
  virtual void expect(std::int64_t /*offset*/, std::size_t /*size*/) {}
};

}  // namespace rollcall
