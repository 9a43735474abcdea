#include "platform/scratch_pages.h"

#include <sys/mman.h>

namespace rollcall {

ScratchPages::ScratchPages(std::size_t size) {
  if (size == 0) return;
  // The pages are present from the start: every one of them is written, and
  // one request for all costs less than a fault for each.
  void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (mapped == MAP_FAILED) return;
  data_ = mapped;
  size_ = size;
}

ScratchPages::~ScratchPages() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

}  // namespace rollcall
