#include "platform/export_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host_error.h"
#include "platform/posix_host_directory.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode of a new file that replaces nothing: what the umask leaves of
// 0666.
mode_t FreshFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ExportOutput ExportOutput::StandardOutput(const OpenedFileCheck& check) {
  try {
    check([] { return IdentityOfOpen(STDOUT_FILENO); });
  } catch (const RunError& error) {
    throw RunError(std::string("standard output: ") + error.what() +
                   " (a board file)");
  }
  ExportOutput output;
  output.writeFd_ = STDOUT_FILENO;
  output.name_ = "standard output";
  return output;
}

ExportOutput ExportOutput::File(const std::string& path, PathCheck check) {
  ExportOutput output;
  output.name_ = path;
  try {
    check(path);
  } catch (const RunError& error) {
    throw RunError(path + ": " + error.what() + " (a board file)");
  }
  // Only a name that is not there is free to be taken: a file whose
  // status cannot be read may be a device, which a rename would replace.
  struct stat status;
  const bool exists = ::stat(path.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) throw RunError(HostFileMessage(path, errno));
  if (exists && !S_ISREG(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) {
      throw RunError(HostFileMessage(path, EISDIR));
    }
    // A device or a pipe cannot be replaced; it takes the bytes itself.
    const int fd = RetryInterrupted(
        [&] { return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0) throw RunError(HostFileMessage(path, errno));
    output.fd_ = FileDescriptor(fd);
    output.writeFd_ = fd;
    return output;
  }
  // The name is in place before the file is made, so that nothing that
  // fails after (an allocation included) leaves the file behind.
  std::string name = FolderOf(path) + "/." + BaseOf(path) + ".XXXXXX";
  output.check_ = std::move(check);
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw RunError(HostFileMessage(path, errno));
  output.fd_ = FileDescriptor(fd);
  output.writeFd_ = fd;
  output.newPath_ = std::move(name);
  // The new file takes the mode of the one it replaces.
  const mode_t mode = exists ? status.st_mode & 07777 : FreshFileMode();
  if (::fchmod(fd, mode) != 0) throw RunError(HostFileMessage(path, errno));
  return output;
}

ExportOutput::ExportOutput(ExportOutput&& other) noexcept
    : fd_(std::move(other.fd_)),
      writeFd_(std::exchange(other.writeFd_, -1)),
      name_(std::move(other.name_)),
      newPath_(std::exchange(other.newPath_, std::string())),
      check_(std::move(other.check_)),
      committed_(other.committed_) {}

ExportOutput::~ExportOutput() {
  if (!newPath_.empty() && !committed_) ::unlink(newPath_.c_str());
}

void ExportOutput::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = RetryInterrupted(
        [&] { return ::write(writeFd_, bytes.data(), bytes.size()); });
    if (written < 0) throw RunError(HostFileMessage(name_, errno));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string ExportOutput::pathForLibrary() const {
  if (newPath_.empty()) return {};
  std::string alias = "/proc/self/fd/" + std::to_string(writeFd_);
  struct stat named;
  struct stat held;
  if (::stat(alias.c_str(), &named) == 0 && ::fstat(writeFd_, &held) == 0 &&
      named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
    return alias;
  }
  return newPath_;
}

void ExportOutput::commit() {
  if (newPath_.empty()) {
    if (fd_.isOpen()) {
      if (const int error = fd_.close(); error != 0) {
        throw RunError(HostFileMessage(name_, error));
      }
    }
    return;
  }
  LookForAbort();
  if (RetryInterrupted([&] { return ::fsync(writeFd_); }) != 0) {
    throw RunError(HostFileMessage(name_, errno));
  }
  if (const int error = fd_.close(); error != 0) {
    throw RunError(HostFileMessage(name_, error));
  }
  // The board's links may have changed while the export ran.
  try {
    check_(name_);
  } catch (const RunError& error) {
    throw RunError(name_ + ": " + error.what() + " (a board file)");
  }
  // Once the file is renamed the export has succeeded: nothing after may
  // fail, an allocation included, so the folder's name is made before.
  const std::string folderName = FolderOf(name_);
  LookForAbort();
  if (::rename(newPath_.c_str(), name_.c_str()) != 0) {
    throw RunError(HostFileMessage(name_, errno));
  }
  committed_ = true;
  const int folder =
      ::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace rollcall
