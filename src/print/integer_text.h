#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rollcall {

// Room for the sign, the digits of any 64-bit value and a trailing space.
using IntegerTextBuffer = std::array<char, 24>;

// The text of a whole number, as numberText spells it, written into
// `buffer`; the view points into it. Used where a number item is printed
// often enough that building a string for it would show.
std::string_view IntegerTextInto(std::int64_t value, IntegerTextBuffer& buffer);

}  // namespace rollcall
