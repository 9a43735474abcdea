#include "platform/posix_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/host_error.h"
#include "platform/mapping_guard.h"

namespace rollcall {

namespace {

// From this size on, the bytes read ahead are mapped (the file itself, or
// else memory) rather than allocated.
constexpr std::size_t kMappedAhead = std::size_t{1} << 20;

}  // namespace

void PosixFile::FreeBytes::operator()(char* bytes) const {
  if (mapped > 0) {
    ::munmap(bytes, mapped);
  } else {
    std::free(bytes);
  }
}

std::int64_t PosixFile::length() {
  struct stat status;
  if (RetryInterrupted([&] { return ::fstat(fd_.get(), &status); }) != 0) {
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
    if (!guard_ || !guard_->faulted()) return;
    // The file shrank under the mapping, or the host could not read one of
    // its pages: from here on the file is read as it is, and a read fault
    // is reported as a read reports it.
    releaseAhead();
  }
  readFromFile(offset, out);
}

void PosixFile::holdAhead() {
  holdInMemory(ahead_.get(), aheadOffset_, aheadSize_,
               guard_ ? &*guard_ : nullptr);
}

void PosixFile::releaseAhead() {
  guard_.reset();
  ahead_.reset();
  aheadCapacity_ = 0;
  aheadSize_ = 0;
  holdAhead();
}

bool PosixFile::mapAhead(std::size_t size) {
  struct stat status;
  if (RetryInterrupted([&] { return ::fstat(fd_.get(), &status); }) != 0 ||
      !S_ISREG(status.st_mode) || status.st_size <= 0) {
    return false;
  }
  // Only what the file holds now: a read of bytes past its end is a read
  // of the file, which gives them as zeros.
  size = static_cast<std::size_t>(std::min<std::int64_t>(
      static_cast<std::int64_t>(size), std::int64_t{status.st_size}));
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                        fd_.get(), 0);
  if (mapped == MAP_FAILED) return false;
  ahead_.get_deleter().mapped = size;
  ahead_.reset(static_cast<char*>(mapped));
  guard_.emplace(ahead_.get(), size);
  if (!guard_->guarding()) {
    releaseAhead();
    return false;
  }
  aheadOffset_ = 0;
  aheadSize_ = size;
  holdAhead();
  return true;
}

void PosixFile::readAhead(std::int64_t offset, std::size_t size) {
  if (guard_) releaseAhead();
  aheadSize_ = 0;
  holdAhead();
  if (offset < 0 || size == 0) return;
  // A large stretch from the start (the whole user file, for the report
  // pass) is mapped rather than copied: its pages are the host's cached
  // pages of the file, with nothing to allocate, fill or give back.
  if (offset == 0 && size >= kMappedAhead) {
    releaseAhead();
    if (mapAhead(size)) return;
  }
  if (size > aheadCapacity_) {
    releaseAhead();
    // Not zeroed first: the read fills every byte. Without the memory the
    // reads are simply not served from it; malloc rather than new, which
    // would give back the memory kept for reporting a failed allocation
    // (memory_reserve.h) where nothing has failed. A large buffer, where
    // the file itself cannot be mapped, is mapped with its pages present:
    // the read fills every one of them anyway, and one request for all
    // costs far less than a fault for each.
    if (size >= kMappedAhead) {
      void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
      if (mapped != MAP_FAILED) {
        ahead_.get_deleter().mapped = size;
        ahead_.reset(static_cast<char*>(mapped));
      }
    }
    if (!ahead_) {
      ahead_.get_deleter().mapped = 0;
      ahead_.reset(static_cast<char*>(std::malloc(size)));
    }
    if (!ahead_) return;
    aheadCapacity_ = size;
  }
  readFromFile(offset, std::span<char>(ahead_.get(), size));
  aheadOffset_ = offset;
  aheadSize_ = size;
  holdAhead();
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
