/*
 * Checks which keystrokes abort a run, given a scan code and a byte of shift and lock bits. The
 * first test fixes the three key definitions and the form they are compared in; the second runs
 * whole keystrokes through IsAbortKey.
 */
#include "run/abort_keys.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace rollcall {
namespace {

TEST(AbortKeysTest, DefinitionsAreComparedWithTheShiftRuleApplied) {
  // Either Shift bit stands for both, so 5 (Ctrl 4 + right Shift 1) is compared as 7, while 4 and
  // 68 stay as they are.
  struct Case {
    const char* name;
    AbortKey key;
    int scanCode;
    int defined;
    int compared;
  } cases[] = {
      {"Ctrl-C", kCtrlCKey, 46, 4, 4},
      {"Ctrl-Shift-C", kCtrlShiftCKey, 46, 5, 7},
      {"Ctrl-C Caps Lock", kCtrlCCapsLockKey, 46, 68, 68},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.key.scanCode, c.scanCode);
    EXPECT_EQ(c.key.shiftState, c.defined);
    EXPECT_EQ(ComparedShiftState(c.key.shiftState), c.compared);
  }
}

TEST(AbortKeysTest, OnlyTheThreeCombinationsAbort) {
  // Scroll Lock (16) is ignored: 22 drops to 6, is compared as 7 and matches. Caps Lock (64)
  // counts, so 70 becomes 71 and matches none of 4, 7 and 68. Scan code 302 is 256 + 46 and must
  // not pass as 46.
  struct Case {
    const char* name;
    int scanCode;
    std::uint8_t shiftState;
    bool aborts;
  } cases[] = {
      {"Ctrl-C", 46, 4, true},
      {"Ctrl-right Shift-C", 46, 5, true},
      {"Ctrl-left Shift-C", 46, 6, true},
      {"Ctrl-both Shifts-C", 46, 7, true},
      {"Ctrl-C Caps Lock", 46, 68, true},
      {"Ctrl-C Scroll Lock", 46, 20, true},
      {"Ctrl-left Shift-C Scroll Lock", 46, 22, true},
      {"Ctrl-C Caps Lock Scroll Lock", 46, 84, true},
      {"Ctrl-C Num Lock", 46, 36, false},
      {"Ctrl-Shift-C Num Lock", 46, 37, false},
      {"Ctrl-C Caps Lock Num Lock", 46, 100, false},
      {"Ctrl-Alt-C", 46, 12, false},
      {"Ctrl-Alt-Shift-C", 46, 15, false},
      {"Ctrl-right Shift-C Caps Lock", 46, 69, false},
      {"Ctrl-left Shift-C Caps Lock", 46, 70, false},
      {"Ctrl-both Shifts-C Caps Lock", 46, 71, false},
      {"Ctrl, extended key 46", 46, 132, false},
      {"plain C", 46, 0, false},
      {"Shift-C", 46, 1, false},
      {"Alt-C", 46, 8, false},
      {"Caps Lock C", 46, 64, false},
      {"Ctrl-X", 45, 4, false},
      {"Ctrl-V", 47, 4, false},
      {"Ctrl-Break", 70, 4, false},
      {"Ctrl, scan code 302", 302, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsAbortKey(c.scanCode, c.shiftState), c.aborts);
  }
}

}  // namespace
}  // namespace rollcall
