#include "platform/posix_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/host_error.h"

namespace rollcall {

std::int64_t PosixFile::length() {
  struct stat status;
  if (::fstat(fd_.get(), &status) != 0) {
    ThrowHostError(HostOperation::kReadFile, errno);
  }
  return std::int64_t{status.st_size};
}

void PosixFile::readAt(std::int64_t offset, std::span<char> out) {
  // Within the bytes read ahead: [offset, offset + size) inside them.
  const std::int64_t skip = offset - aheadOffset_;
  if (aheadSize_ > 0 && skip >= 0 &&
      skip <= static_cast<std::int64_t>(aheadSize_) &&
      out.size() <= aheadSize_ - static_cast<std::size_t>(skip)) {
    std::memcpy(out.data(), ahead_.get() + skip, out.size());
    return;
  }
  readFromFile(offset, out);
}

void PosixFile::readAhead(std::int64_t offset, std::size_t size) {
  aheadSize_ = 0;
  holdInMemory(nullptr, 0, 0);
  if (offset < 0 || size == 0) return;
  if (size > aheadCapacity_) {
    ahead_.reset();
    aheadCapacity_ = 0;
    // Not zeroed first: the read fills every byte. Without the memory the
    // reads are simply not served from it; malloc rather than new, which
    // would give back the memory kept for reporting a failed allocation
    // (memory_reserve.h) where nothing has failed.
    ahead_.reset(static_cast<char*>(std::malloc(size)));
    if (!ahead_) return;
    aheadCapacity_ = size;
  }
  readFromFile(offset, std::span<char>(ahead_.get(), size));
  aheadOffset_ = offset;
  aheadSize_ = size;
  holdInMemory(ahead_.get(), aheadOffset_, aheadSize_);
}

void PosixFile::readFromFile(std::int64_t offset, std::span<char> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = RetryInterrupted([&] {
      return ::pread(fd_.get(), out.data() + done, out.size() - done,
                     static_cast<off_t>(offset + done));
    });
    if (got < 0) ThrowHostError(HostOperation::kReadFile, errno);
    if (got == 0) break;  // the end of the file
    done += static_cast<std::size_t>(got);
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), '\0');
}

}  // namespace rollcall
