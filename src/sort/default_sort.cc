#include "sort/default_sort.h"

#include <cmath>

#include "platform/abort_signal.h"
#include "sort/key_order.h"

namespace rollcall {

namespace {
// The double nearest to 1.2599211, the cube root of 2 to eight digits.
constexpr double kFactor = 1.2599211;
}  // namespace

std::vector<GapPass> GapSchedule(int n) {
  std::vector<GapPass> passes;
  if (n < 2) return passes;
  double s = static_cast<double>(n / 2);
  while (s > 2) s = s / kFactor;
  int gap = 2;
  while (gap > 1) {
    s = s * kFactor;
    // lrint rounds half to even in the default rounding mode.
    long r = std::lrint(s);
    gap = static_cast<int>(n / r);
    passes.push_back({s, r, gap});
  }
  return passes;
}

void DefaultSort(NameIndex& index) {
  const int n = index.entryCount;
  auto& key = index.key;
  for (const GapPass& pass : GapSchedule(n)) {
    const int gap = pass.gap;
    for (int l = 0; l <= n - gap; ++l) {
      LookForAbort();
      if (KeyGreater(key[1 + l], key[gap + l])) {
        LookForAbort();
        ExchangeEntries(index, 1 + l, gap + l);
      }
    }
  }
  // The gap passes leave many inputs out of order (four or five entries are
  // never compared at all), so neighbour passes finish the job.
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int l = 1; l <= n - 1; ++l) {
      LookForAbort();
      if (KeyGreater(key[l], key[l + 1])) {
        LookForAbort();
        ExchangeEntries(index, l, l + 1);
        exchanged = true;
      }
    }
  }
}

}  // namespace rollcall
