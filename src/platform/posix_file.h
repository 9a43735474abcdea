#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

#include "platform/file_descriptor.h"
#include "platform/mapping_guard.h"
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
  // Maps the file's first `size` bytes, or as many as it holds, as the
  // bytes read ahead; false when the file cannot be mapped.
  bool mapAhead(std::size_t size);
  // Forgets the bytes read ahead and gives back their memory.
  void releaseAhead();
  // Shows the bytes read ahead, as they are now, to the reads served
  // without a call.
  void holdAhead();

  // Gives back the bytes read ahead: mapped ones (`mapped` of them) to the
  // host, the others to malloc.
  struct FreeBytes {
    FreeBytes() : mapped(0) {}
    std::size_t mapped;
    void operator()(char* bytes) const;
  };

  FileDescriptor fd_;
  // The bytes read ahead: `aheadSize_` of them from `aheadOffset_` on.
  std::unique_ptr<char, FreeBytes> ahead_;
  std::size_t aheadCapacity_ = 0;
  std::int64_t aheadOffset_ = 0;
  std::size_t aheadSize_ = 0;
  // Set while the bytes read ahead are a mapping of the file itself, which
  // shows the file as it is at each read, rather than a copy of it; given
  // up before the mapping.
  std::optional<MappingGuard> guard_;
};

}  // namespace rollcall
