#pragma once

#include <optional>
#include <string_view>

namespace rollcall {

// The character set in which the channels hand their bytes on. Board texts
// are code page 437; a Linux terminal, pager or spooler reads UTF-8.
enum class CharacterSet { kCodePage437, kUtf8 };

// The character set that a setting's value names: "CP437", "UTF-8" or
// "UTF8", in any letter case. nullopt for anything else.
std::optional<CharacterSet> ParseCharacterSet(std::string_view value);

}  // namespace rollcall
