#pragma once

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

  // `count` records of `recordSize` bytes from `offset` on are about to be
  // read, and of each only its first `keptSize` bytes (keptRecord): the
  // file may read them now, in place of what it read ahead before, and keep
  // just those bytes of each in memory. They are the bytes a read would have
  // given at this moment. Only a hint: by default the records are read
  // ahead whole. Throws RunError on a read fault.
  virtual void readRecordsAhead(std::int64_t offset, std::size_t count,
                                std::size_t recordSize,
                                std::size_t /*keptSize*/) {
    readAhead(offset, count * recordSize);
  }

  // The first `Size` bytes or more of record `index` (from 0) of those
  // readRecordsAhead asked for last, where the file keeps them; null
  // otherwise. They hold until the file reads ahead again.
  template <std::size_t Size>
  const char* keptRecord(std::size_t index) const {
    if (index >= keptCount_ || Size > keptSize_) return nullptr;
    return kept_ + index * keptSize_;
  }

 protected:
  // The file's bytes from `offset` on that it holds in memory, `size` of
  // them (none by default), for readSmallAt. Set again whenever they
  // change.
  void holdInMemory(const char* bytes, std::int64_t offset, std::size_t size) {
    held_ = bytes;
    heldAt_ = offset;
    heldSize_ = size;
  }

  // The first `size` bytes of each of `count` records that the file keeps
  // in memory, one after the other (none by default), for keptRecord. Set
  // again whenever they change.
  void keepInMemory(const char* bytes, std::size_t count, std::size_t size) {
    kept_ = bytes;
    keptCount_ = count;
    keptSize_ = size;
  }

 private:
  const char* held_ = nullptr;
  std::int64_t heldAt_ = 0;
  std::size_t heldSize_ = 0;
  const char* kept_ = nullptr;
  std::size_t keptCount_ = 0;
  std::size_t keptSize_ = 0;
};

}  // namespace rollcall
