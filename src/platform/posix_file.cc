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

// From this size on (the whole user file, for the report pass), a buffer
// for bytes read ahead is a mapping of its own, whose whole 2 MB pieces the
// host may give as huge pages: a read into fresh memory costs a fault and a
// zeroed page for every 4 KB. Measured on a board of 10,000 users against a
// buffer from malloc, alternating runs: 0.4 to 1 ms less per run. The rest
// of the buffer stays in small pages, so that it takes no more memory than
// a copy of the bytes it stands for.
constexpr std::size_t kMappedAhead = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// readRecordsAhead reads this many bytes of whole records at a time, into a
// buffer small enough to stay in the cache while the kept bytes of each
// record are copied out of it.
constexpr std::size_t kRecordBlock = std::size_t{64} << 10;

}  // namespace

void PosixFile::FreeBytes::operator()(char* bytes) const {
  if (mapped > 0) {
    ::munmap(bytes - lead, mapped);
  } else {
    std::free(bytes);
  }
}

PosixFile::Buffer PosixFile::Allocate(std::size_t size, std::size_t room) {
  Buffer buffer;
  if (room >= kMappedAhead) {
    // Whole huge pages, as many as the bytes need and the room holds.
    const std::size_t huge =
        std::min(room / kHugePage, (size + kHugePage - 1) / kHugePage) *
        kHugePage;
    // Room to start the buffer on a huge page's boundary.
    const std::size_t mapped = std::max(size, huge) + kHugePage;
    void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping != MAP_FAILED) {
      const auto at = reinterpret_cast<std::uintptr_t>(mapping);
      const std::size_t lead = (kHugePage - at % kHugePage) % kHugePage;
      char* bytes = static_cast<char*>(mapping) + lead;
      // Only a hint: without huge pages the buffer is simply slower.
      if (huge > 0) ::madvise(bytes, huge, MADV_HUGEPAGE);
      buffer.get_deleter().mapped = mapped;
      buffer.get_deleter().lead = lead;
      buffer.reset(bytes);
      return buffer;
    }
  }
  // Not zeroed first: the read fills every byte. malloc rather than new,
  // which would give back the memory kept for reporting a failed
  // allocation (memory_reserve.h) where nothing has failed.
  buffer.reset(static_cast<char*>(std::malloc(size)));
  return buffer;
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
  dropAhead();
  if (offset < 0 || size == 0) return;
  fillAhead(offset, size);
}

void PosixFile::readRecordsAhead(std::int64_t offset, std::size_t count,
                                 std::size_t recordSize, std::size_t keptSize) {
  dropAhead();
  if (offset < 0 || count == 0 || keptSize == 0 || keptSize > recordSize) {
    return;
  }
  // Only the kept bytes take fresh memory: for the report pass's records,
  // less than half of the whole file, in a single huge page for 10,000 of
  // them. Measured on that board against reading the whole file into a
  // buffer of its own: the read-ahead takes 0.2 ms instead of 0.6, and the
  // run about 0.3 ms less (medians of 41 alternating runs).
  kept_ = Allocate(count * keptSize, count * recordSize);
  if (!kept_) return;
  const std::size_t perBlock =
      std::max<std::size_t>(1, kRecordBlock / recordSize);
  for (std::size_t first = 0; first < count; first += perBlock) {
    const std::size_t records = std::min(perBlock, count - first);
    fillAhead(offset + static_cast<std::int64_t>(first * recordSize),
              records * recordSize);
    if (aheadSize_ == 0) {
      // Without the memory for a block the reads are simply not served
      // from memory.
      kept_.reset();
      return;
    }
    char* to = kept_.get() + first * keptSize;
    for (std::size_t i = 0; i < records; ++i) {
      std::memcpy(to + i * keptSize, ahead_.get() + i * recordSize, keptSize);
    }
  }
  // What is kept stands for the records; the last block is not kept apart.
  aheadSize_ = 0;
  holdInMemory(nullptr, 0, 0);
  keepInMemory(kept_.get(), count, keptSize);
}

void PosixFile::dropAhead() {
  aheadSize_ = 0;
  holdInMemory(nullptr, 0, 0);
  keepInMemory(nullptr, 0, 0);
  kept_.reset();
}

void PosixFile::fillAhead(std::int64_t offset, std::size_t size) {
  aheadSize_ = 0;
  holdInMemory(nullptr, 0, 0);
  if (size > aheadCapacity_) {
    aheadCapacity_ = 0;
    ahead_.reset();
    ahead_ = Allocate(size, size);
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
