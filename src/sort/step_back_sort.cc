#include "sort/step_back_sort.h"

#include "sort/sort_passes.h"

namespace rollcall {

void StepBackSort(NameIndex& index, SortProgress& progress) {
  // The passes make one pass as the listing counts them.
  progress.passStarted(1);
  AbortChecks checks;
  StepBackPasses(index, checks);
}

}  // namespace rollcall
