/*
 * Reads a terminal's modes, applies new ones at once and puts the first ones back at the end.
 */
#include "platform/terminal_modes.h"

#include <cerrno>

namespace rollcall {
namespace {

int SetModes(int fd, const termios& modes) {
  int result;
  do {
    result = tcsetattr(fd, TCSANOW, &modes);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

SavedTerminalModes::SavedTerminalModes(int fd)
    : fd_(fd), known_(tcgetattr(fd, &saved_) == 0) {}

SavedTerminalModes::~SavedTerminalModes() {
  if (changed_) SetModes(fd_, saved_);
}

bool SavedTerminalModes::change(const termios& modes) {
  const bool taken = SetModes(fd_, modes) == 0;
  // A later change that fails does not cancel the restore owed for an earlier one.
  changed_ = changed_ || taken;
  return taken;
}

}  // namespace rollcall
