/*
 * Handles appends that outgrow the fixed room, shifting held bytes into the string.
 */
#include "print/pending_bytes.h"

namespace rollcall {

char* PendingBytes::extendLong(std::size_t size) {
  if (long_.empty()) {
    long_.assign(room_.data(), used_);
    used_ = 0;
  }
  long_.resize(long_.size() + size);
  return long_.data() + long_.size() - size;
}

}  // namespace rollcall
