#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "userdata/name_index.h"

namespace rollcall {

// The comparisons and exchanges of both sorts as plain loops over entries 1
// to n of two arrays, the index's keys (compared as the sorts compare them)
// and record numbers, without abort checks and without the index: the
// baseline against which the sorts are measured. They live in a file of
// their own, as the sorts do, so that neither side is inlined into the
// benchmark loop and the two are compiled alike.

struct StepCounts {
  std::int64_t comparisons = 0;
  std::int64_t exchanges = 0;
  bool operator==(const StepCounts&) const = default;
};

// The gap passes with the given gaps, then neighbour passes until one makes
// no exchange.
void BareDefaultSort(IndexKey* key, float* recordNumber, int n,
                     const std::vector<int>& gaps);
void BareStepBackSort(IndexKey* key, float* recordNumber, int n);

// The same loops, counting their steps (slower; for checking only).
StepCounts CountedBareDefaultSort(IndexKey* key, float* recordNumber, int n,
                                  const std::vector<int>& gaps);
StepCounts CountedBareStepBackSort(IndexKey* key, float* recordNumber, int n);

}  // namespace rollcall
