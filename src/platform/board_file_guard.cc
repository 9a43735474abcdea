/*
 * Recognizes the board's files so that output never overwrites them. A board file is remembered by
 * its identity or, while it has none, by its folder and name. checkPath compares a path before it
 * is opened, and checkOpen compares the file actually opened.
 */
#include "platform/board_file_guard.h"

#include <fcntl.h>

#include <string_view>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

// A host path taken apart into its directory and its last part.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  // "out/a.txt" gives "out" and "a.txt", "/a.txt" gives "/" and "a.txt", and a bare "a.txt" gives
  // ".".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// An unknown identity matches nothing, not even another unknown one.
bool Same(const std::optional<FileIdentity>& a,
          const std::optional<FileIdentity>& b) {
  return a && b && SameFile(*a, *b);
}

// A sharing violation: the run has the file in use.
[[noreturn]] void Refuse() { throw RunError("Permission denied"); }

}  // namespace

GuardedFile GuardedFileAt(const std::string& path, bool exists) {
  auto [directory, name] = SplitPath(path);
  GuardedFile guarded;
  if (exists) guarded.file = IdentityAt(AT_FDCWD, path.c_str());
  // Also reached when the file was said to exist but no identity was found, so the guard falls
  // back to its place.
  if (!guarded.file) guarded.folder = IdentityAt(AT_FDCWD, directory.c_str());
  guarded.name = std::move(name);
  return guarded;
}

GuardedFile GuardedFileIn(int folder, const std::string& name, bool exists) {
  GuardedFile guarded;
  if (exists) guarded.file = IdentityAt(folder, name.c_str());
  if (!guarded.file) guarded.folder = IdentityAt(folder, ".");
  guarded.name = name;
  return guarded;
}

void BoardFileGuard::checkPath(const std::string& path) const {
  const std::optional<FileIdentity> target = IdentityAt(AT_FDCWD, path.c_str());
  const auto [directory, name] = SplitPath(path);
  for (const GuardedFile& board : boardFiles_) {
    if (board.file) {
      if (Same(target, board.file)) Refuse();
    } else if (EqualsIgnoringAsciiCase(name, board.name) &&
               Same(IdentityAt(AT_FDCWD, directory.c_str()), board.folder)) {
      // Made by this opening, it would be read as the board's file.
      Refuse();
    }
  }
}

// Entries without a file identity cannot match here; only checkPath covers them.
void BoardFileGuard::checkOpen(int fd) const {
  const std::optional<FileIdentity> opened = IdentityOfOpen(fd);
  for (const GuardedFile& board : boardFiles_) {
    if (Same(opened, board.file)) Refuse();
  }
}

}  // namespace rollcall
