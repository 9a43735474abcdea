#pragma once

#include "platform/environment.h"
#include "print/character_set.h"

namespace rollcall {

inline constexpr const char* kCharacterSetSetting = "ROLLCALL_CHARSET";

// The character set that ROLLCALL_CHARSET chooses for every channel: code
// page 437, the board's own bytes, when it is not set. Throws RunError, with
// a message that names the setting and its values, for any other value.
CharacterSet ReadCharacterSet(const EnvironmentLookup& environment);

}  // namespace rollcall
