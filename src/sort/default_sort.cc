#include "sort/default_sort.h"

#include <cmath>

#include "sort/distinct_key_sort.h"
#include "sort/sort_passes.h"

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
    // lrint rounds half to even in the default rounding mode. No s of any N
    // up to the capacity lies within 3e-7 of a halfway point, so the
    // rounding is never in doubt.
    const long r = std::lrint(s);
    gap = static_cast<int>(n / r);
    passes.push_back({s, r, gap});
  }
  return passes;
}

void DefaultSort(NameIndex& index) {
  // The passes below end only when no neighbours are out of key order. With
  // no two keys equal that order is unique, so a faster sort reaches the
  // same entries; only equal keys, whose order the passes decide, need the
  // passes themselves, and they then start from the index as it was.
  if (SortDistinctKeys(index)) return;
  AbortChecks checks;
  GapPasses(index, checks);
  // The gap passes leave some inputs out of order (four or five entries are
  // never compared at all), so neighbour passes finish the job; after the
  // gap passes they rarely need more than the one that finds no exchange.
  NeighbourPasses(index, checks);
}

}  // namespace rollcall
