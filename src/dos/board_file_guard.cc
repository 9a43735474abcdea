#include "dos/board_file_guard.h"

#include <string_view>
#include <utility>

#include "bytes/ascii_case.h"
#include "dos/file_identity.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

// A host path taken apart into its directory and its last part.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  // "/USERS.DAT" splits into "/" and "USERS.DAT"; without the case for slash 0 the directory would
  // be empty.
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool Same(const std::optional<FileIdentity>& a,
          const std::optional<FileIdentity>& b) {
  // A missing identity on either side counts as no match, even when both are missing.
  return a && b && SameFile(*a, *b);
}

// A sharing violation: the run has the file in use.
[[noreturn]] void Refuse() { throw RunError("Permission denied"); }

}  // namespace

GuardedFile GuardedFileAt(HostDirectory& host, const std::string& path,
                          bool exists) {
  auto [directory, name] = SplitPath(path);
  GuardedFile guarded;
  if (exists) guarded.file = host.identity({nullptr, path});
  guarded.folder = host.identity({nullptr, directory});
  guarded.name = std::move(name);
  return guarded;
}

GuardedFile GuardedFileIn(HostDirectory& host, const HeldFolder& folder,
                          const std::string& name, bool exists) {
  GuardedFile guarded;
  if (exists) guarded.file = host.identity({&folder, name});
  guarded.folder = host.identity({&folder, "."});
  guarded.name = name;
  return guarded;
}

void BoardFileGuard::checkPath(HostDirectory& host,
                               const std::string& path) const {
  const std::optional<FileIdentity> target = host.identity({nullptr, path});
  const auto [directory, name] = SplitPath(path);
  for (const GuardedFile& board : boardFiles_) {
    if (board.file) {
      if (Same(target, board.file)) Refuse();
    } else if (EqualsIgnoringAsciiCase(name, board.name) &&
               Same(host.identity({nullptr, directory}), board.folder)) {
      // Made by this opening, it would be read as the board's file.
      Refuse();
    }
  }
}

void BoardFileGuard::checkEntry(const FileIdentity& folder,
                                const std::string& name,
                                const std::optional<FileIdentity>& file) const {
  for (const GuardedFile& board : boardFiles_) {
    if (Same(file, board.file)) Refuse();
    // Whether the board's file is there or not, the look-up that finds it
    // takes any name that differs from its own only in ASCII case.
    if (EqualsIgnoringAsciiCase(name, board.name) &&
        Same(folder, board.folder)) {
      Refuse();
    }
  }
}

void BoardFileGuard::checkOpened(
    const std::optional<FileIdentity>& opened) const {
  if (refuses(opened)) Refuse();
}

bool BoardFileGuard::refuses(const std::optional<FileIdentity>& opened) const {
  for (const GuardedFile& board : boardFiles_) {
    if (Same(opened, board.file)) return true;
  }
  return false;
}

}  // namespace rollcall
