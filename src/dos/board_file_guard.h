#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host_directory.h"

namespace rollcall {

// A board file as the guard knows it: the file itself when it is there,
// the folder it is (or would be made) in and its name there.
struct GuardedFile {
  std::optional<FileIdentity> file;
  std::optional<FileIdentity> folder;
  std::string name;
};

// The board file that the host path `path` leads to now.
GuardedFile GuardedFileAt(HostDirectory& host, const std::string& path,
                          bool exists);

// The board file `name` in the held folder `folder`.
GuardedFile GuardedFileIn(HostDirectory& host, const HeldFolder& folder,
                          const std::string& name, bool exists);

// Keeps the report and the printer off the board's own files. The guard
// holds the board's files as they were found at one moment; a path that is
// to be opened for writing is checked against them before it is opened,
// and the opened file again before anything is emptied.
class BoardFileGuard {
 public:
  BoardFileGuard() = default;
  explicit BoardFileGuard(std::vector<GuardedFile> boardFiles)
      : boardFiles_(std::move(boardFiles)) {}

  // Throws RunError "Permission denied" when `path` is one of the board
  // files (see SameFile), or, for a board file that is not there yet, when
  // it names the place where that file would be made and found: the same
  // directory and the same name but for ASCII case.
  void checkPath(HostDirectory& host, const std::string& path) const;

  // Throws RunError "Permission denied" when the entry `name` of the
  // folder `folder`, which holds `file` now (nullopt: nothing), is one of
  // the board files, or is a name that the board's look-up, which finds a
  // file whatever its ASCII case, would take for one in its folder.
  void checkEntry(const FileIdentity& folder, const std::string& name,
                  const std::optional<FileIdentity>& file) const;

  // Throws RunError "Permission denied" when the file `opened` is one of
  // the board files.
  void checkOpened(const std::optional<FileIdentity>& opened) const;
  // Whether the file `opened` is one of the board files.
  bool refuses(const std::optional<FileIdentity>& opened) const;

 private:
  std::vector<GuardedFile> boardFiles_;
};

}  // namespace rollcall
