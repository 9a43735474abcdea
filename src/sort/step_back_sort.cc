#include "sort/step_back_sort.h"

#include "sort/sort_passes.h"

namespace rollcall {

void StepBackSort(NameIndex& index, PrintChannel& console) {
  console.moveToColumnOne();
  console.printText("Sort Pass Number");
  console.printNumber(1.0f);
  console.endStatement();
  // Nothing more is shown until the passes end.
  console.deliverGathered();

  AbortChecks checks;
  StepBackPasses(index, checks);
}

}  // namespace rollcall
