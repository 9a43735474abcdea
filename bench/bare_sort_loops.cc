#include "bare_sort_loops.h"

#include "sort/key_order.h"
#include "sort/sort_passes.h"

namespace rollcall {

namespace {

template <bool kCount>
void DefaultLoops(std::string_view* key, float* recordNumber, int n,
                  const std::vector<int>& gaps, StepCounts& counts) {
  auto exchange = [&](int a, int b) {
    sort_detail::Exchange(key, recordNumber, a, b);
    if constexpr (kCount) ++counts.exchanges;
  };
  for (int gap : gaps) {
    for (int l = 0; l <= n - gap; ++l) {
      if constexpr (kCount) ++counts.comparisons;
      if (KeyGreater(key[1 + l], key[gap + l])) exchange(1 + l, gap + l);
    }
  }
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int l = 1; l <= n - 1; ++l) {
      if constexpr (kCount) ++counts.comparisons;
      if (KeyGreater(key[l], key[l + 1])) {
        exchange(l, l + 1);
        exchanged = true;
      }
    }
  }
}

template <bool kCount>
void StepBackLoop(std::string_view* key, float* recordNumber, int n,
                  StepCounts& counts) {
  int f = 1;
  while (f <= n - 1) {
    if constexpr (kCount) ++counts.comparisons;
    if (KeyGreater(key[f], key[f + 1])) {
      sort_detail::Exchange(key, recordNumber, f, f + 1);
      if constexpr (kCount) ++counts.exchanges;
      f = f > 1 ? f - 1 : 2;
    } else {
      ++f;
    }
  }
}

}  // namespace

void BareDefaultSort(std::string_view* key, float* recordNumber, int n,
                     const std::vector<int>& gaps) {
  StepCounts unused;
  DefaultLoops<false>(key, recordNumber, n, gaps, unused);
}

void BareStepBackSort(std::string_view* key, float* recordNumber, int n) {
  StepCounts unused;
  StepBackLoop<false>(key, recordNumber, n, unused);
}

StepCounts CountedBareDefaultSort(std::string_view* key, float* recordNumber,
                                  int n, const std::vector<int>& gaps) {
  StepCounts counts;
  DefaultLoops<true>(key, recordNumber, n, gaps, counts);
  return counts;
}

StepCounts CountedBareStepBackSort(std::string_view* key, float* recordNumber,
                                   int n) {
  StepCounts counts;
  StepBackLoop<true>(key, recordNumber, n, counts);
  return counts;
}

}  // namespace rollcall
