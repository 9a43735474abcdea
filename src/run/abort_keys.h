#pragma once

#include <array>
#include <cstdint>

namespace rollcall {

// The three abort keys as the keyboard reports them: a scan code and the
// shift-state byte that was live when the key went down. Only the key
// watcher's model of the PC keyboard needs this; on this host the terminal
// turns all three keys into byte 0x03, which arrives as SIGINT (see
// PosixConsole), so the run never calls it on its own path.
//
// Shift-state bits. 16 is Scroll Lock, where the PC keeps it; it is left
// out before two states are compared. Insert has no bit of its own in this
// byte (128 marks a key sent with an extended prefix), so there is nothing
// to leave out for it. 128 itself is compared: the extended key with scan
// code 46 is another key than the letter C, and does not abort.
inline constexpr std::uint8_t kRightShift = 1;
inline constexpr std::uint8_t kLeftShift = 2;
inline constexpr std::uint8_t kCtrl = 4;
inline constexpr std::uint8_t kAlt = 8;
inline constexpr std::uint8_t kScrollLock = 16;
inline constexpr std::uint8_t kNumLock = 32;
inline constexpr std::uint8_t kCapsLock = 64;
inline constexpr std::uint8_t kExtendedPrefix = 128;

// The letter-C key.
inline constexpr int kLetterCScanCode = 46;

struct AbortKey {
  int scanCode;
  std::uint8_t shiftState;
};

// Ctrl-C.
inline constexpr AbortKey kCtrlCKey{kLetterCScanCode, kCtrl};
// Ctrl-Shift-C, either or both Shift keys: defined with right Shift, and the
// Shift rule makes it match the left one too.
inline constexpr AbortKey kCtrlShiftCKey{kLetterCScanCode, kCtrl | kRightShift};
// Ctrl-C with Caps Lock on.
inline constexpr AbortKey kCtrlCCapsLockKey{kLetterCScanCode,
                                            kCtrl | kCapsLock};

inline constexpr std::array<AbortKey, 3> kAbortKeys{kCtrlCKey, kCtrlShiftCKey,
                                                    kCtrlCCapsLockKey};

// The state as two states are compared: Scroll Lock left out, and both
// Shift bits set when either is.
std::uint8_t ComparedShiftState(std::uint8_t shiftState);

// True when the stroke is one of the three abort keys: the same scan code,
// and the compared live state equal to the compared definition, bit for bit.
// So Ctrl-C with Num Lock on, Ctrl-Alt-C, Ctrl-Shift-C with Caps Lock on and
// the plain letter are not abort keys.
bool IsAbortKey(int scanCode, std::uint8_t shiftState);

}  // namespace rollcall
