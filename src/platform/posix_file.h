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

 private:
  // One positioned read after another until `out` is full or the file
  // ends; the rest of `out` is zeroed.
  void readFromFile(std::int64_t offset, std::span<char> out);

  // Gives back the buffer of the bytes read ahead: a mapping of its own
  // (`mapped` bytes from `lead` bytes before the buffer) to the host, any
  // other to malloc.
  struct FreeBytes {
    FreeBytes() : mapped(0), lead(0) {}
    std::size_t mapped;
    std::size_t lead;
    void operator()(char* bytes) const;
  };
  // A buffer of `size` bytes for ahead_, or none.
  void allocateAhead(std::size_t size);

  FileDescriptor fd_;
  // The bytes read ahead: `aheadSize_` of them from `aheadOffset_` on, in
  // room for `aheadCapacity_`.
  std::unique_ptr<char, FreeBytes> ahead_;
  std::size_t aheadCapacity_ = 0;
  std::int64_t aheadOffset_ = 0;
  std::size_t aheadSize_ = 0;
};

}  // namespace rollcall
