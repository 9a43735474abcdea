#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "platform/file_descriptor.h"
#include "platform/random_access_file.h"

namespace rollcall {

// A board file open on the host, read with positioned reads so that the
// file offset never matters.
class PosixFile : public RandomAccessFile {
 public:
  explicit PosixFile(FileDescriptor fd) : fd_(std::move(fd)) {}

  std::int64_t length() override;
  void readAt(std::int64_t offset, std::span<char> out) override;
  void readAhead(std::int64_t offset, std::size_t size) override;
  void readRecordsAhead(std::int64_t offset, std::size_t count,
                        std::size_t recordSize, std::size_t keptSize) override;

 private:
  // One positioned read after another until `out` is full or the file
  // ends; the rest of `out` is zeroed.
  void readFromFile(std::int64_t offset, std::span<char> out);

  // Gives back a buffer of bytes read ahead: a mapping of its own
  // (`mapped` bytes from `lead` bytes before the buffer) to the host, any
  // other to malloc.
  struct FreeBytes {
    FreeBytes() : mapped(0), lead(0) {}
    std::size_t mapped;
    std::size_t lead;
    void operator()(char* bytes) const;
  };
  using Buffer = std::unique_ptr<char, FreeBytes>;
  // A buffer of `size` bytes, or none, for bytes that `room` bytes of the
  // file would take if copied whole.
  static Buffer Allocate(std::size_t size, std::size_t room);

  // Forgets what was read ahead; the buffer of the bytes read ahead stays
  // for the next read-ahead.
  void dropAhead();
  // The bytes read ahead from `offset` on, `size` of them, in ahead_.
  void fillAhead(std::int64_t offset, std::size_t size);

  FileDescriptor fd_;
  // The bytes read ahead: `aheadSize_` of them from `aheadOffset_` on, in
  // room for `aheadCapacity_`.
  Buffer ahead_;
  std::size_t aheadCapacity_ = 0;
  std::int64_t aheadOffset_ = 0;
  std::size_t aheadSize_ = 0;
  // The first bytes of the records read ahead by readRecordsAhead.
  Buffer kept_;
};

}  // namespace rollcall
