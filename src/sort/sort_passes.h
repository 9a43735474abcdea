#pragma once

#include <utility>

#include "platform/abort_signal.h"
#include "sort/default_sort.h"
#include "sort/key_order.h"
#include "userdata/name_index.h"

namespace rollcall {

// The loops of both sorts over entries 1 to entryCount of a NameIndex. They
// are templates on `Steps`, which is told of every comparison and every
// exchange before it is made, with the indices of the two entries:
//
//   steps.beforeComparison(lower, upper);
//   steps.beforeExchange(lower, upper);
//
// The sorts run them with AbortChecks. Another Steps may watch the steps as
// well (and so count them) without the sorts paying for it.

// A comparison and an exchange are each a step of the run, and the run looks
// for a pending abort before every step.
struct AbortChecks {
  void beforeComparison(int, int) const { LookForAbort(); }
  void beforeExchange(int, int) const { LookForAbort(); }
};

namespace sort_detail {

// Exchanges two entries as handles: no key text is copied.
inline void Exchange(std::string_view* key, float* recordNumber, int a, int b) {
  std::swap(key[a], key[b]);
  std::swap(recordNumber[a], recordNumber[b]);
}

}  // namespace sort_detail

// The diminishing-gap passes of GapSchedule(entryCount), nothing after them.
// Each pass compares entry 1 + l with entry gap + l for l = 0 to N - gap in
// that order, and exchanges them when the first key is greater. The last
// pass, gap 1, compares every entry with itself.
template <class Steps>
void GapPasses(NameIndex& index, Steps& steps) {
  const int n = index.entryCount;
  std::string_view* key = index.key.data();
  float* recordNumber = index.recordNumber.data();
  for (const GapPass& pass : GapSchedule(n)) {
    const int gap = pass.gap;
    for (int l = 0; l <= n - gap; ++l) {
      steps.beforeComparison(1 + l, gap + l);
      if (KeyGreater(key[1 + l], key[gap + l])) {
        steps.beforeExchange(1 + l, gap + l);
        sort_detail::Exchange(key, recordNumber, 1 + l, gap + l);
      }
    }
  }
}

// Passes over the neighbours 1 to N, exchanging a pair when the lower key is
// greater, until a pass makes no exchange: the index is then in key order.
template <class Steps>
void NeighbourPasses(NameIndex& index, Steps& steps) {
  const int n = index.entryCount;
  std::string_view* key = index.key.data();
  float* recordNumber = index.recordNumber.data();
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int l = 1; l <= n - 1; ++l) {
      steps.beforeComparison(l, l + 1);
      if (KeyGreater(key[l], key[l + 1])) {
        steps.beforeExchange(l, l + 1);
        sort_detail::Exchange(key, recordNumber, l, l + 1);
        exchanged = true;
      }
    }
  }
}

// The step-back exchange sort without its pass line: neighbours compared
// from position 1 up; after an exchange at f the next position is f - 1 (2
// when f is 1), otherwise f + 1; ends when f passes N - 1. An entry moves
// down until it meets a key not greater than its own, so equal keys keep
// their order.
template <class Steps>
void StepBackPasses(NameIndex& index, Steps& steps) {
  std::string_view* key = index.key.data();
  float* recordNumber = index.recordNumber.data();
  const int limit = index.entryCount - 1;
  int f = 1;
  while (f <= limit) {
    steps.beforeComparison(f, f + 1);
    if (KeyGreater(key[f], key[f + 1])) {
      steps.beforeExchange(f, f + 1);
      sort_detail::Exchange(key, recordNumber, f, f + 1);
      f = f > 1 ? f - 1 : 2;
    } else {
      ++f;
    }
  }
}

}  // namespace rollcall
