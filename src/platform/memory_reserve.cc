#include "platform/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace rollcall {
namespace {

// Enough for the exception, the fatal-error report's texts and the
// closing of the report channel.
constexpr std::size_t kReserveSize = 64 * 1024;

void* gReserve = nullptr;

void GiveBackAndFail() {
  ReleaseMemoryReserve();
  // Every failed allocation is reported, even when the memory given back
  // would now let it succeed: the run must not go on with no reserve left.
  throw std::bad_alloc();
}

}  // namespace

bool HoldMemoryReserve() {
  // malloc rather than new: a failure here must not throw.
  gReserve = std::malloc(kReserveSize);
  if (gReserve == nullptr) return false;
  std::set_new_handler(GiveBackAndFail);
  return true;
}

void ReleaseMemoryReserve() noexcept {
  std::free(gReserve);
  gReserve = nullptr;
}

}  // namespace rollcall
