/*
 * Puts two parallel arrays into ascending KeyGreater order in place, moving each record number
 * along with its key. Two template loops hold the algorithms, and the four public functions are
 * thin wrappers that choose one and set kCount. With kCount false, if constexpr drops the counting
 * statements, so a timed run does not pay for them.
 */
#include "bare_sort_loops.h"

#include <utility>

#include "sort/key_order.h"

namespace rollcall {

namespace {

template <bool kCount>
void DefaultLoops(IndexKey* key, float* recordNumber, int n,
                  const std::vector<int>& gaps, StepCounts& counts) {
  for (int gap : gaps) {
    // The partner is key[gap + l], so paired entries lie gap - 1 apart: with n = 10 and gap 4 the
    // pairs run from (1, 4) to (7, 10). A gap above n gives no pairs; one below 1 would index
    // outside entries 1 to n.
    for (int l = 0; l <= n - gap; ++l) {
      if constexpr (kCount) ++counts.comparisons;
      if (KeyGreater(key[1 + l], key[gap + l])) {
        std::swap(key[1 + l], key[gap + l]);
        std::swap(recordNumber[1 + l], recordNumber[gap + l]);
        if constexpr (kCount) ++counts.exchanges;
      }
    }
  }
  // The pass below reads key[1] before it tests n, so an empty array must leave here.
  if (n < 2) return;
  // As in the sort, the greater entry of a pair is carried to the next.
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    IndexKey carried = key[1];
    float carriedRecord = recordNumber[1];
    for (int l = 1; l <= n - 1; ++l) {
      if constexpr (kCount) ++counts.comparisons;
      if (KeyGreater(carried, key[l + 1])) {
        key[l] = key[l + 1];
        recordNumber[l] = recordNumber[l + 1];
        key[l + 1] = carried;
        recordNumber[l + 1] = carriedRecord;
        exchanged = true;
        if constexpr (kCount) ++counts.exchanges;
      } else {
        carried = key[l + 1];
        carriedRecord = recordNumber[l + 1];
      }
    }
  }
}

template <bool kCount>
void StepBackLoop(IndexKey* key, float* recordNumber, int n,
                  StepCounts& counts) {
  // Entries 1 to f are in order each time the outer loop tests f.
  int f = 1;
  while (f <= n - 1) {
    if constexpr (kCount) ++counts.comparisons;
    if (!KeyGreater(key[f], key[f + 1])) {
      ++f;
      continue;
    }
    // As in the sort, the entry that moves down is held, not read back.
    const IndexKey moving = key[f + 1];
    const float movingRecord = recordNumber[f + 1];
    for (;;) {
      key[f + 1] = key[f];
      recordNumber[f + 1] = recordNumber[f];
      key[f] = moving;
      recordNumber[f] = movingRecord;
      if constexpr (kCount) ++counts.exchanges;
      if (f == 1) {
        // Entries 1 and 2 were just put in order, so the walk resumes at pair (2, 3). Keys 2, 3, 1
        // take 4 comparisons and 2 exchanges in all.
        f = 2;
        break;
      }
      --f;
      if constexpr (kCount) ++counts.comparisons;
      if (!KeyGreater(key[f], moving)) {
        ++f;
        break;
      }
    }
  }
}

}  // namespace

void BareDefaultSort(IndexKey* key, float* recordNumber, int n,
                     const std::vector<int>& gaps) {
  StepCounts unused;
  DefaultLoops<false>(key, recordNumber, n, gaps, unused);
}

void BareStepBackSort(IndexKey* key, float* recordNumber, int n) {
  StepCounts unused;
  StepBackLoop<false>(key, recordNumber, n, unused);
}

StepCounts CountedBareDefaultSort(IndexKey* key, float* recordNumber, int n,
                                  const std::vector<int>& gaps) {
  StepCounts counts;
  DefaultLoops<true>(key, recordNumber, n, gaps, counts);
  return counts;
}

StepCounts CountedBareStepBackSort(IndexKey* key, float* recordNumber, int n) {
  StepCounts counts;
  StepBackLoop<true>(key, recordNumber, n, counts);
  return counts;
}

}  // namespace rollcall
