#include "platform/posix_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/throw_host_error.h"

namespace rollcall {

namespace {

// From this size on (the whole user file, for the report pass), the buffer
// for the bytes read ahead is a mapping of its own, whose whole 2 MB pieces
// the host may give as huge pages: a read into fresh memory costs a fault
// and a zeroed page for every 4 KB. Measured on a board of 10,000 users
// against a buffer from malloc, alternating runs: 0.4 to 1 ms less per run.
// The rest of the buffer stays in small pages, so that it takes no more
// memory than the bytes it holds.
constexpr std::size_t kMappedAhead = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void PosixFile::FreeBytes::operator()(char* bytes) const {
  if (mapped > 0) {
    ::munmap(bytes - lead, mapped);
  } else {
    std::free(bytes);
  }
}

void PosixFile::allocateAhead(std::size_t size) {
  ahead_.reset();
  if (size >= kMappedAhead) {
    // Room to start the buffer on a huge page's boundary.
    const std::size_t mapped = size + kHugePage;
    void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping != MAP_FAILED) {
      const auto at = reinterpret_cast<std::uintptr_t>(mapping);
      const std::size_t lead = (kHugePage - at % kHugePage) % kHugePage;
      char* bytes = static_cast<char*>(mapping) + lead;
      // Only a hint: without huge pages the buffer is simply slower.
      ::madvise(bytes, size / kHugePage * kHugePage, MADV_HUGEPAGE);
      ahead_.get_deleter().mapped = mapped;
      ahead_.get_deleter().lead = lead;
      ahead_.reset(bytes);
      return;
    }
  }
  // Not zeroed first: the read fills every byte. malloc rather than new,
  // which would give back the memory kept for reporting a failed
  // allocation (memory_reserve.h) where nothing has failed.
  ahead_.get_deleter().mapped = 0;
  ahead_.reset(static_cast<char*>(std::malloc(size)));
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
    return;
  }
  readFromFile(offset, out);
}

void PosixFile::readAhead(std::int64_t offset, std::size_t size) {
  aheadSize_ = 0;
  holdInMemory(nullptr, 0, 0);
  if (offset < 0 || size == 0) return;
  if (size > aheadCapacity_) {
    aheadCapacity_ = 0;
    allocateAhead(size);
    // Without the memory the reads are simply not served from it.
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
