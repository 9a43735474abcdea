#include "run/character_set_setting.h"

#include "platform/run_error.h"

namespace rollcall {

CharacterSet ReadCharacterSet(const EnvironmentLookup& environment) {
  const std::optional<std::string> value = environment(kCharacterSetSetting);
  if (!value) return CharacterSet::kCodePage437;
  if (const auto characterSet = ParseCharacterSet(*value)) {
    return *characterSet;
  }
  // The value itself is not echoed: it may hold bytes a terminal acts on.
  throw RunError("ROLLCALL_CHARSET must be CP437 or UTF-8");
}

}  // namespace rollcall
