#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace rollcall {

// The comparisons and exchanges of both sorts as plain loops over entries 1
// to n of two arrays, without abort checks and without the index: the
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
void BareDefaultSort(std::string_view* key, float* recordNumber, int n,
                     const std::vector<int>& gaps);
void BareStepBackSort(std::string_view* key, float* recordNumber, int n);

// The same loops, counting their steps (slower; for checking only).
StepCounts CountedBareDefaultSort(std::string_view* key, float* recordNumber,
                                  int n, const std::vector<int>& gaps);
StepCounts CountedBareStepBackSort(std::string_view* key, float* recordNumber,
                                   int n);

}  // namespace rollcall
