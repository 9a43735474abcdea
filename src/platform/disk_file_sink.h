#pragma once

#include <sys/types.h>

#include <string_view>

#include "platform/byte_sink.h"
#include "platform/file_descriptor.h"

namespace rollcall {

// A report file on disk. Each write is passed to the host at once; the
// print channel gathers the blocks. Errors are disk errors: a full disk is
// "Disk full".
class DiskFileSink : public ByteSink {
 public:
  explicit DiskFileSink(FileDescriptor fd) : fd_(std::move(fd)) {}

  void write(std::string_view bytes) override;
  // Reports a fault that the host only tells when the file is closed.
  void close() override;

 private:
  // What is left of a write the host did not take whole at once: `written`
  // is what the first try returned.
  void writeRest(std::string_view bytes, ssize_t written);

  FileDescriptor fd_;
};

}  // namespace rollcall
