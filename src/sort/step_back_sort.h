#pragma once

#include "sort/sort_progress.h"
#include "userdata/name_index.h"

namespace rollcall {

// The sort that /BUBBLE selects: neighbours compared from the bottom, and
// after every exchange a step back, so an entry moves down until it meets a
// key not greater than its own. Stable. Tells `progress` of its one pass
// first. Looks for an abort before every comparison and exchange.
void StepBackSort(NameIndex& index, SortProgress& progress);

}  // namespace rollcall
