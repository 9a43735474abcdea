#include "platform/signal_dispositions.h"

#include <algorithm>

#include "platform/abort_signal.h"

namespace rollcall {
namespace {

constexpr std::array<int, 3> kAbortSignals = {SIGINT, SIGTERM, SIGHUP};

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

void MarkAbortSignals() {
  for (int signal : kAbortSignals) HandleUnlessIgnored(signal, MarkSignal);
}

}  // namespace rollcall
