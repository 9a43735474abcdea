#pragma once

#include <cstdint>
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

 private:
  FileDescriptor fd_;
};

}  // namespace rollcall
