#pragma once

#include <atomic>
#include <cstddef>

namespace rollcall {

// Keeps a file's mapping from ending the process when the file shrinks
// under it: touching a mapped page that lies wholly past the file's end
// raises SIGBUS, as does a page the host could not read. While a mapping is
// guarded, such a page reads as zeros instead, and the guard tells that it
// happened, so that its holder reads the file as it would have without the
// mapping. A few mappings at a time can be guarded in the process.
class MappingGuard {
 public:
  // Guards the `size` bytes from `begin` on, if it can: see guarding().
  MappingGuard(const char* begin, std::size_t size);
  ~MappingGuard();
  MappingGuard(const MappingGuard&) = delete;
  MappingGuard& operator=(const MappingGuard&) = delete;

  // False when the mapping could not be guarded: then it must not be read.
  bool guarding() const { return slot_ >= 0; }

  // Whether a page of the mapping has faulted. What was read from the
  // mapping since it was made is then not to be trusted. The check is
  // ordered after every access to the mapping made before it. Inline: it
  // follows every read from the mapping.
  bool faulted() const {
    // The reads of the mapping before this stay before it: a fault they
    // raised has been handled once the flag is read.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return faulted_ != nullptr && faulted_->load();
  }

 private:
  int slot_ = -1;
  // The flag the signal handler sets for this mapping, while guarding.
  const std::atomic<bool>* faulted_ = nullptr;
};

}  // namespace rollcall
