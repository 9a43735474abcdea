/*
 * Tests a keystroke against the abort keys by reducing the live and the defined shift state to one
 * form before comparing them.
 */
#include "run/abort_keys.h"

namespace rollcall {

std::uint8_t ComparedShiftState(std::uint8_t shiftState) {
  constexpr std::uint8_t kBothShifts = kRightShift | kLeftShift;
  std::uint8_t compared = shiftState & static_cast<std::uint8_t>(~kScrollLock);
  // Left Shift with Ctrl, 6, becomes 7, as does the defined 5.
  if ((compared & kBothShifts) != 0) compared |= kBothShifts;
  return compared;
}

bool IsAbortKey(int scanCode, std::uint8_t shiftState) {
  const std::uint8_t live = ComparedShiftState(shiftState);
  for (const AbortKey& key : kAbortKeys) {
    if (scanCode == key.scanCode &&
        live == ComparedShiftState(key.shiftState)) {
      return true;
    }
  }
  return false;
}

}  // namespace rollcall
