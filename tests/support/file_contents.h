#pragma once

#include "board/board_builder.h"

namespace rollcall::testing {

// Files as the tests read and write them, the board library's way:
// ReadFile gives the whole of a file's bytes, empty when it is missing;
// WriteFile writes a file whole, and throws std::runtime_error when it
// cannot.
using board::ReadFile;
using board::WriteFile;

}  // namespace rollcall::testing
