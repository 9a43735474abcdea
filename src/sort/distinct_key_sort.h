#pragma once

#include "userdata/name_index.h"

namespace rollcall {

// Puts entries 1 to entryCount in key order, each key with its record
// number, when no two of their keys are equal, and returns true; returns
// false, the index left as it was, when two keys are equal.
//
// With every key distinct there is only one order in which no key is
// greater than the key after it, so this gives exactly the entries that the
// default sort's passes end with, whatever the way it gets there. Equal keys
// could stand either way round, and only the passes tell which.
//
// Looks for an abort when it starts, after each pass over the entries and
// before it writes the result; the index is changed only after the last
// look, and then whole, so an abort leaves it as it was. The scratch, 8
// bytes an entry and 48 KB of counts, is given back to the host at the end;
// when it cannot be had, or the index holds more entries than it can number,
// the index is left as it was and false returned.
bool SortDistinctKeys(NameIndex& index);

}  // namespace rollcall
