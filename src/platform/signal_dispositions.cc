/*
 * Reads, replaces and puts back the process's signal dispositions through sigaction.
 * MarkAbortSignals walks the list from EndingSignals and gives each signal not ignored to a
 * handler that only sets the process abort mark. SIGXFSZ goes its own way: its disposition is
 * saved in file-wide variables before it is ignored, so IgnoreFileSizeSignal has to run before
 * RestoreFileSizeSignal can have an effect.
 */
#include "platform/signal_dispositions.h"

#include <algorithm>

#include "platform/abort_signal.h"

namespace rollcall {
namespace {

void MarkSignal(int signal) { ProcessAbortMark().mark(signal); }

}  // namespace

SavedSignalDispositions::SavedSignalDispositions(std::span<const int> signals)
    : count_(std::min(signals.size(), kMostSignals)) {
  for (std::size_t i = 0; i < count_; ++i) {
    signals_[i] = signals[i];
    sigaction(signals_[i], nullptr, &saved_[i]);
  }
}

SavedSignalDispositions::~SavedSignalDispositions() {
  for (std::size_t i = 0; i < count_; ++i) {
    sigaction(signals_[i], &saved_[i], nullptr);
  }
}

void HandleUnlessIgnored(int signal, void (*handler)(int)) {
  struct sigaction found = {};
  sigaction(signal, nullptr, &found);
  // A signal left at its default has SIG_DFL here and goes on to get the handler.
  if (found.sa_handler == SIG_IGN) return;
  struct sigaction mark = {};
  mark.sa_handler = handler;
  sigemptyset(&mark.sa_mask);
  // No SA_RESTART.
  mark.sa_flags = 0;
  sigaction(signal, &mark, nullptr);
}

void IgnoreSignal(int signal) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(signal, &ignore, nullptr);
}

namespace {

// Filled once, without memory from the allocator: it is asked for at the
// start of the run, when there may be none to spare.
struct SignalList {
  SignalList() {
    for (const int signal :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
          SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT}) {
      signals[count++] = signal;
    }
    // SIGRTMIN and SIGRTMAX are asked for at run time; with glibc's usual 34 to 64, 13 + 31 = 44
    // entries fit in the 64.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && count < signals.size();
         ++signal) {
      signals[count++] = signal;
    }
  }
  std::array<int, SavedSignalDispositions::kMostSignals> signals{};
  std::size_t count = 0;
};

struct sigaction gFileSizeSignalAtStart {};
bool gFileSizeSignalSaved = false;

}  // namespace

std::span<const int> EndingSignals() {
  static const SignalList kList;
  return {kList.signals.data(), kList.count};
}

void IgnoreFileSizeSignal() {
  // Saved before the ignore below; a second call would save SIG_IGN in place of the disposition
  // found at the start.
  gFileSizeSignalSaved =
      sigaction(SIGXFSZ, nullptr, &gFileSizeSignalAtStart) == 0;
  IgnoreSignal(SIGXFSZ);
}

void RestoreFileSizeSignal() {
  // An ignored signal stays ignored across exec, so a forked child calls this first.
  if (gFileSizeSignalSaved) {
    sigaction(SIGXFSZ, &gFileSizeSignalAtStart, nullptr);
  }
}

void MarkAbortSignals() {
  for (const int signal : EndingSignals()) {
    HandleUnlessIgnored(signal, MarkSignal);
  }
}

}  // namespace rollcall
