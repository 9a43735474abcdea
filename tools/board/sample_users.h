#pragma once

#include <vector>

#include "board/board_builder.h"

namespace rollcall::board {

// The users of the sample board in examples/board, in file order: about
// forty invented people and handles. They show what a real board holds and
// what the listing must cope with: one-word handles, names in lower case,
// names with leading, trailing and doubled spaces, names of 29 and 30
// bytes, an address that fills its 30 bytes, passwords from empty to 14
// bytes, empty dates of zero bytes, and numbers at the limits of their
// fields. The same every time.
std::vector<RecordBuilder> SampleUsers();

}  // namespace rollcall::board
