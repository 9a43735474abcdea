#pragma once

#include <vector>

#include "board/board_builder.h"

namespace rollcall::board {

// The file order of generated users, by the sort key of their names.
enum class NameOrder {
  kScattered,   // no order, as users sign up on a real board
  kAscending,   // already in key order
  kDescending,  // the reverse of key order
};

inline constexpr int kMostGeneratedUsers = 100000;

// `count` users (0 to kMostGeneratedUsers) with made-up names of the form
// "First Last", all different, and plausible values in every other field.
// Their keys (Last followed by First) are all different too, so the
// ascending and descending orders are strict. The same for the same
// arguments, on every host.
std::vector<RecordBuilder> GeneratedUsers(int count, NameOrder order);

}  // namespace rollcall::board
