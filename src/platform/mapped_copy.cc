#include "platform/mapped_copy.h"

#include <setjmp.h>
#include <signal.h>

#include <atomic>
#include <cstring>

namespace rollcall {

namespace {

// The copy under way in this thread, to be left when it faults.
thread_local sigjmp_buf* volatile tCopying = nullptr;

bool gPrepared = false;

void OnBusError(int signal, siginfo_t*, void*) {
  if (sigjmp_buf* copying = tCopying; copying != nullptr) {
    tCopying = nullptr;
    // The handler runs with SIGBUS unblocked (SA_NODEFER), so the jump
    // leaves the signal mask as the copy found it and needs no system call
    // to save it.
    siglongjmp(*copying, 1);
  }
  // A fault outside a copy is a fault of the program: the default action
  // takes it when the faulting access is made again on return.
  ::signal(signal, SIG_DFL);
}

}  // namespace

bool PrepareMappedCopies() {
  if (gPrepared) return true;
  struct sigaction action = {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  gPrepared = ::sigaction(SIGBUS, &action, nullptr) == 0;
  return gPrepared;
}

bool CopyFromMapping(char* out, const char* mapped, std::size_t size) {
  sigjmp_buf copying;
  if (sigsetjmp(copying, 0) != 0) return false;
  tCopying = &copying;
  // The compiler keeps the copy's loads between the two fences, while the
  // handler knows where to return to.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(out, mapped, size);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  tCopying = nullptr;
  return true;
}

}  // namespace rollcall
