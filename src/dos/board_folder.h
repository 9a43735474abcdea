#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dos/board_file_guard.h"
#include "dos/host_path.h"
#include "platform/environment.h"
#include "platform/host_directory.h"
#include "platform/run_error.h"

namespace rollcall {

// The folder of a board file, found once and held open from then on, so
// that every later opening of the file and every check of the board-file
// guard looks in this very folder, whatever the links on its path do
// meanwhile: the file the guard protects is the file the run reads.
class BoardFolder {
 public:
  BoardFolder() = default;

  // Finds the folder of the DOS file name `name`. A name whose folder cannot
  // be found keeps that failure, and every use reports it. A device name
  // has no folder: the result holds nothing.
  static BoardFolder Find(HostDirectory& host, std::string_view name,
                          const EnvironmentLookup& environment);

  // Whether this is the folder of the DOS file name `name`.
  bool holds(std::string_view name) const {
    return !name_.empty() && name == name_;
  }

  // The file's entry in the folder, found whatever its ASCII case; `path`
  // is its name there. Throws the failure of Find, or of the look-up.
  HostPath findFile(HostDirectory& host) const;

  // The folder, for openings relative to it. REQUIRES: Find succeeded.
  const HeldFolder& folder() const { return *folder_; }

  // The file as the guard is to hold it; nullopt when Find failed, for then
  // the file is never opened. Throws when the look-up fails.
  std::optional<GuardedFile> guarded(HostDirectory& host) const;

 private:
  std::string name_;      // the DOS name as the run gives it
  std::string fileName_;  // its last part
  std::shared_ptr<HeldFolder> folder_;
  std::optional<RunError> failure_;
};

}  // namespace rollcall
