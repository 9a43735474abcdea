#include "platform/file_identity.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/file_descriptor.h"

namespace rollcall {
namespace {

bool IsStacking(const struct statfs& fileSystem) {
  return fileSystem.f_type == OVERLAYFS_SUPER_MAGIC;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

std::optional<FileIdentity> IdentityOfOpen(int fd) {
  FileIdentity identity;
  if (::fstat(fd, &identity.status) != 0) return std::nullopt;
  struct statfs fileSystem;
  identity.stacked = ::fstatfs(fd, &fileSystem) == 0 && IsStacking(fileSystem);
  return identity;
}

std::optional<FileIdentity> IdentityAt(int folder, const char* name) {
  // Opened only as a place: the status and the file system are those of one
  // file, and nothing of a device or a pipe is set going.
  const int fd = RetryInterrupted(
      [&] { return ::openat(folder, name, O_PATH | O_CLOEXEC); });
  if (fd < 0) return std::nullopt;
  FileDescriptor owned(fd);
  return IdentityOfOpen(fd);
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  const struct stat& x = a.status;
  const struct stat& y = b.status;
  if (x.st_dev == y.st_dev) return x.st_ino == y.st_ino;
  if (!a.stacked && !b.stacked) return false;
  return x.st_ino == y.st_ino && x.st_mode == y.st_mode &&
         x.st_size == y.st_size && SameTime(x.st_mtim, y.st_mtim) &&
         SameTime(x.st_ctim, y.st_ctim);
}

}  // namespace rollcall
