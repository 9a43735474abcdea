#include "platform/mapping_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace rollcall {

namespace {

// The guarded mappings. The signal handler reads them, so they are
// lock-free atomics, which a handler may touch.
struct Slot {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> faulted{false};
  std::atomic<bool> taken{false};
};
constexpr int kSlots = 4;
std::array<Slot, kSlots> gSlots;

std::atomic<bool> gHandlerInstalled{false};

void OnBusError(int signal, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& slot : gSlots) {
    const std::uintptr_t begin = slot.begin.load();
    const std::uintptr_t end = slot.end.load();
    if (address < begin || address >= end) continue;
    // Zeros in place of the whole mapping, which its holder gives up
    // anyway, so that the access completes when the handler returns. The
    // system call is made directly: the C library's wrapper is not meant
    // for a handler.
    const long mapped =
        ::syscall(SYS_mmap, begin, end - begin, PROT_READ,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (mapped == -1) break;
    slot.faulted.store(true);
    return;
  }
  // A fault outside every guarded mapping is a fault of the program: the
  // default action takes it when the access is made again on return.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
}

bool InstallHandler() {
  if (gHandlerInstalled.load()) return true;
  struct sigaction action = {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGBUS, &action, nullptr) != 0) return false;
  gHandlerInstalled.store(true);
  return true;
}

}  // namespace

MappingGuard::MappingGuard(const char* begin, std::size_t size) {
  if (!InstallHandler()) return;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = gSlots[static_cast<std::size_t>(i)];
    if (slot.taken.exchange(true)) continue;
    slot.faulted.store(false);
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    slot.begin.store(first);
    slot.end.store(first + size);
    slot_ = i;
    faulted_ = &slot.faulted;
    return;
  }
}

MappingGuard::~MappingGuard() {
  if (slot_ < 0) return;
  Slot& slot = gSlots[static_cast<std::size_t>(slot_)];
  slot.end.store(0);
  slot.begin.store(0);
  slot.taken.store(false);
}

}  // namespace rollcall
