#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  // read would have given at this moment. Only a hint: by default nothing
  // is read ahead. Throws RunError on a read fault.
  virtual void readAhead(std::int64_t /*offset*/, std::size_t /*size*/) {}

  // Reads as readAt does, a few bytes at a time: a record's every read in a
  // pass over the file. Where the bytes lie in what the file holds in
  // memory they are copied here, with no call; otherwise readAt reads them.
  template <std::size_t Size>
  void readSmallAt(std::int64_t offset, std::span<char, Size> out) {
    static_assert(Size != std::dynamic_extent);
    const std::uint64_t skip = static_cast<std::uint64_t>(offset - heldAt_);
    if (skip < heldSize_ && heldSize_ - skip >= Size) {
      std::memcpy(out.data(), held_ + skip, Size);
      return;
    }
    readAt(offset, out);
  }

  // The `Size` bytes from `offset` on will be read soon (readSmallAt):
  // where they lie in what the file holds in memory, the memory may start
  // bringing them in. Only a hint, with no effect on any result. Measured
  // on a board of 10,000 users (41 runs alternating with a build without
  // it, twice): the run is about 0.3 to 0.7 ms faster with it, best and
  // median, as the report pass reads its records in name order, scattered
  // over the whole file.
  template <std::size_t Size>
  void expect(std::int64_t offset) {
    static_assert(Size > 0 && Size != std::dynamic_extent);
    const std::uint64_t skip = static_cast<std::uint64_t>(offset - heldAt_);
    if (skip >= heldSize_ || heldSize_ - skip < Size) return;
    // Every cache line the bytes touch: a line's step at a time from the
    // first byte, and the last byte's line, which the steps miss where the
    // bytes do not begin on a line's boundary.
    constexpr std::size_t kLine = 64;
    const char* first = held_ + skip;
    for (std::size_t at = 0; at < Size; at += kLine) {
      __builtin_prefetch(first + at);
    }
    if constexpr (Size % kLine != 1) __builtin_prefetch(first + Size - 1);
    // Without it the compiler takes a function of prefetches alone, once
    // inlined into its callers, for one without effect and drops their
    // calls; the fence costs no instruction.
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }

 protected:
  // The file's bytes from `offset` on that it holds in memory, `size` of
  // them (none by default), for readSmallAt and expect. Set again
  // whenever they change.
  void holdInMemory(const char* bytes, std::int64_t offset, std::size_t size) {
    held_ = bytes;
    heldAt_ = offset;
    heldSize_ = size;
  }

 private:
  const char* held_ = nullptr;
  std::int64_t heldAt_ = 0;
  std::size_t heldSize_ = 0;
};

}  // namespace rollcall
