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
// well (and so count them) without the sorts paying for it. Entries are
// exchanged as handles: no key text is copied.
//
// Each loop reads the two key handles before it is told of the comparison:
// the compiler keeps memory accesses on their side of the atomic load of an
// abort check, and handles read early let the comparison start sooner.
//
// The loops are always inlined into the sorts: there the mark that
// AbortChecks refers to stays in a register, where a loop of its own would
// load it from the Steps it was given before every check.

// A comparison and an exchange are each a step of the run, and the run looks
// for a pending abort before every step, on the process's mark.
struct AbortChecks {
  void beforeComparison(int, int) const { mark.lookFor(); }
  void beforeExchange(int, int) const { mark.lookFor(); }

  const AbortMark& mark = ProcessAbortMark();
};

// The diminishing-gap passes of GapSchedule(entryCount), nothing after them.
// Each pass compares entry 1 + l with entry gap + l for l = 0 to N - gap in
// that order, and exchanges them when the first key is greater. The last
// pass, gap 1, compares every entry with itself.
template <class Steps>
[[gnu::always_inline]] inline void GapPasses(NameIndex& index, Steps& steps) {
  const int n = index.entryCount;
  IndexKey* key = index.key.data();
  float* recordNumber = index.recordNumber.data();
  for (const GapPass& pass : GapSchedule(n)) {
    const int gap = pass.gap;
    for (int l = 0; l <= n - gap; ++l) {
      const IndexKey lower = key[1 + l];
      const IndexKey upper = key[gap + l];
      steps.beforeComparison(1 + l, gap + l);
      if (KeyGreater(lower, upper)) {
        steps.beforeExchange(1 + l, gap + l);
        std::swap(key[1 + l], key[gap + l]);
        std::swap(recordNumber[1 + l], recordNumber[gap + l]);
      }
    }
  }
}

// Passes over the neighbours 1 to N, exchanging a pair when the lower key is
// greater, until a pass makes no exchange: the index is then in key order.
template <class Steps>
[[gnu::always_inline]] inline void NeighbourPasses(NameIndex& index,
                                                   Steps& steps) {
  const int n = index.entryCount;
  if (n < 2) return;
  IndexKey* key = index.key.data();
  float* recordNumber = index.recordNumber.data();
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    // The greater entry of each pair is the lower one of the next pair, so
    // it is carried along here instead of read back from the entry just
    // written, a read that would wait for the writes of the exchange.
    IndexKey carried = key[1];
    float carriedRecord = recordNumber[1];
    for (int l = 1; l <= n - 1; ++l) {
      const IndexKey upper = key[l + 1];
      steps.beforeComparison(l, l + 1);
      if (KeyGreater(carried, upper)) {
        steps.beforeExchange(l, l + 1);
        key[l] = upper;
        recordNumber[l] = recordNumber[l + 1];
        key[l + 1] = carried;
        recordNumber[l + 1] = carriedRecord;
        exchanged = true;
      } else {
        carried = upper;
        carriedRecord = recordNumber[l + 1];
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
[[gnu::always_inline]] inline void StepBackPasses(NameIndex& index,
                                                  Steps& steps) {
  IndexKey* key = index.key.data();
  float* recordNumber = index.recordNumber.data();
  const int limit = index.entryCount - 1;
  int f = 1;
  while (f <= limit) {
    IndexKey lower = key[f];
    const IndexKey moving = key[f + 1];
    steps.beforeComparison(f, f + 1);
    if (!KeyGreater(lower, moving)) {
      ++f;
      continue;
    }
    // The entry at f + 1 moves down, one exchange after another, until it
    // meets a key not greater than its own. It is held here rather than read
    // back from the entry each exchange has just written.
    const float movingRecord = recordNumber[f + 1];
    for (;;) {
      steps.beforeExchange(f, f + 1);
      key[f + 1] = lower;
      recordNumber[f + 1] = recordNumber[f];
      key[f] = moving;
      recordNumber[f] = movingRecord;
      if (f == 1) {
        f = 2;
        break;
      }
      --f;
      lower = key[f];
      steps.beforeComparison(f, f + 1);
      if (!KeyGreater(lower, moving)) {
        ++f;
        break;
      }
    }
  }
}

}  // namespace rollcall
