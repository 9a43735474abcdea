#include "platform/board_file_guard.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino};
}

// The file a path leads to, links followed; nullopt when there is none.
std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

// Whether two paths name the same entry of the same directory, as the
// board's names are looked up: whatever the ASCII case.
bool SamePlace(const std::string& a, const std::string& b) {
  const auto split = [](const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
      return std::pair<std::string, std::string_view>(".", path);
    }
    return std::pair<std::string, std::string_view>(
        slash == 0 ? "/" : path.substr(0, slash),
        std::string_view(path).substr(slash + 1));
  };
  const auto [directoryA, nameA] = split(a);
  const auto [directoryB, nameB] = split(b);
  if (!EqualsIgnoringAsciiCase(nameA, nameB)) return false;
  const std::optional<FileIdentity> first = IdentityOfPath(directoryA);
  return first && first == IdentityOfPath(directoryB);
}

// A sharing violation: the run has the file in use.
[[noreturn]] void Refuse() { throw RunError("Permission denied"); }

}  // namespace

void BoardFileGuard::checkPath(const std::string& path) const {
  const std::optional<FileIdentity> target = IdentityOfPath(path);
  for (const HostPath& board : boardFiles_) {
    const std::optional<FileIdentity> boardFile =
        board.exists ? IdentityOfPath(board.path) : std::nullopt;
    if (boardFile) {
      if (target == boardFile) Refuse();
    } else if (SamePlace(board.path, path)) {
      // Made by this opening, it would be read as the board's file.
      Refuse();
    }
  }
}

void BoardFileGuard::checkOpen(int fd) const {
  struct stat status;
  if (::fstat(fd, &status) != 0) return;
  const FileIdentity opened = IdentityOf(status);
  for (const HostPath& board : boardFiles_) {
    if (board.exists && IdentityOfPath(board.path) == opened) Refuse();
  }
}

}  // namespace rollcall
