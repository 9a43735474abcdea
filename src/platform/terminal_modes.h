#pragma once

#include <termios.h>

namespace rollcall {

// The modes of a terminal as they were when the holder read them, put back
// when it goes once they have been changed through it. Not copyable or
// movable: it stands for modes that are the terminal's.
class SavedTerminalModes {
 public:
  // Reads the modes of the terminal `fd`, which the holder does not own.
  explicit SavedTerminalModes(int fd);
  ~SavedTerminalModes();
  SavedTerminalModes(const SavedTerminalModes&) = delete;
  SavedTerminalModes& operator=(const SavedTerminalModes&) = delete;

  // Whether the modes could be read. When they could not, nothing is put
  // back.
  bool known() const { return known_; }
  // REQUIRES: known().
  const termios& saved() const { return saved_; }

  // Gives the terminal `modes`, again when a signal cuts that short;
  // returns whether it took them. From the first it took on, the saved
  // modes are put back at the end. REQUIRES: known().
  bool change(const termios& modes);

 private:
  int fd_;
  termios saved_{};
  bool known_;
  bool changed_ = false;
};

}  // namespace rollcall
