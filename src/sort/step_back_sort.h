#pragma once

#include "print/print_channel.h"
#include "userdata/name_index.h"

namespace rollcall {

// The sort that /BUBBLE selects: neighbours compared from the bottom, and
// after every exchange a step back, so an entry moves down until it meets a
// key not greater than its own. Stable. Shows the open pass line
// "Sort Pass Number 1 " on the console first. Looks for an abort before
// every comparison and exchange.
void StepBackSort(NameIndex& index, PrintChannel& console);

}  // namespace rollcall
