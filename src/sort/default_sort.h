#pragma once

#include <vector>

#include "userdata/name_index.h"

namespace rollcall {

// One pass of the diminishing-gap sort: the working value s after the
// multiplication by the factor, r its round-half-even, and the gap N / r.
struct GapPass {
  double s;
  long r;
  int gap;
};

// The passes that the default sort makes for N entries, in order; empty for
// N below 2. The last pass has gap 1.
std::vector<GapPass> GapSchedule(int n);

// Reorders entries 1 to entryCount by key: the diminishing-gap passes, then
// neighbour passes until one makes no exchange, so the result is always in
// key order. When no two keys are equal, that order is reached by a faster
// sort (SortDistinctKeys), which looks for an abort between its passes;
// the passes look for one before every comparison and exchange.
void DefaultSort(NameIndex& index);

}  // namespace rollcall
