#include "sort/step_back_sort.h"

#include "platform/abort_signal.h"
#include "sort/key_order.h"

namespace rollcall {

void StepBackSort(NameIndex& index, PrintChannel& console) {
  LookForAbort();
  console.moveToColumnOne();
  console.printText("Sort Pass Number");
  console.printNumber(1.0f);

  auto& key = index.key;
  const int limit = index.entryCount - 1;
  int f = 1;
  while (f <= limit) {
    LookForAbort();
    if (KeyGreater(key[f], key[f + 1])) {
      LookForAbort();
      ExchangeEntries(index, f, f + 1);
      f = f > 1 ? f - 1 : 2;
    } else {
      ++f;
    }
  }
}

}  // namespace rollcall
