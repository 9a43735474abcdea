#pragma once

#include <string>
#include <vector>

#include "platform/host_path.h"

namespace rollcall {

// Keeps the report and the printer off the board's own files. The guard
// holds the host paths that the board's file names lead to at one moment;
// a path that is to be opened for writing is checked against them before
// it is opened, and the opened file again before anything is emptied.
class BoardFileGuard {
 public:
  BoardFileGuard() = default;
  explicit BoardFileGuard(std::vector<HostPath> boardFiles)
      : boardFiles_(std::move(boardFiles)) {}

  // Throws RunError "Permission denied" when `path` is one of the board
  // files by device and inode, or, for a board file that is not there yet,
  // when it names the place where that file would be made and found: the
  // same directory and the same name but for ASCII case.
  void checkPath(const std::string& path) const;

  // Throws RunError "Permission denied" when the file open on `fd` is one
  // of the board files by device and inode.
  void checkOpen(int fd) const;

 private:
  std::vector<HostPath> boardFiles_;
};

}  // namespace rollcall
