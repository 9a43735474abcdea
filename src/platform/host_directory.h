#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_sink.h"
#include "platform/random_access_file.h"

namespace rollcall {

// What tells one host file from another, as the host gives it: plain data,
// compared by the board-file guard.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t mode = 0;  // the file's kind and rights
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedSeconds = 0;
  std::int64_t changedNanoseconds = 0;
  // The file is seen through a stacking file system (an overlay), which
  // shows the file of a layer below under a device number of its own.
  bool stacked = false;
  // The file system gives inode numbers by name (FUSE; fusefat, where the
  // names of one file in another case are other numbers): the number may
  // differ between two names of one file.
  bool inodePerName = false;
};

// A folder of the host, held open: what is looked up in it is found in this
// very folder, whatever the links on the path that led to it do later.
class HeldFolder {
 public:
  virtual ~HeldFolder() = default;
};

// Where a host path leads from: a held folder, or the working directory.
struct HostPlace {
  const HeldFolder* folder = nullptr;  // nullptr: the working directory
  std::string path;
};

// What is at a host path, looked at without following a last link.
enum class HostEntry {
  kPresent,     // something is there by exactly that name
  kMissing,     // nothing is
  kNotAFolder,  // a file stands where a folder was to be on the way
};

// How a board file is opened.
struct BoardFileOpening {
  bool create = false;  // the file is missing: made empty, read only
  // A file that grants writing alone is taken as opened, and fails at its
  // first read, without being opened for writing.
  bool keepWriteOnly = false;
  // The file is looked at as it was opened (OpenedBoardFile::identity).
  bool identify = false;
};

struct OpenedBoardFile {
  std::unique_ptr<RandomAccessFile> file;
  // The file as it was opened; nullopt when it could not be looked at.
  std::optional<FileIdentity> identity;
};

// The file just opened, looked at when asked; nullopt when it cannot be.
using OpenedIdentity = std::function<std::optional<FileIdentity>()>;

// Asked with the file just opened for writing, before anything of it is
// emptied; throws to refuse it. It looks at the file only once it has
// gathered what it compares it with.
using OpenedFileCheck = std::function<void(const OpenedIdentity& opened)>;

// The host's files as the DOS rules use them: host paths only, no DOS name.
// Every failure is a RunError that carries the host's failure as it was met
// (see host_failure.h), for the layers above to word.
class HostDirectory {
 public:
  virtual ~HostDirectory() = default;

  // What `place` is. Throws the host's failure (HostOperation::kReadFolder)
  // for any fault but a missing entry or a file on the way.
  virtual HostEntry entry(const HostPlace& place) = 0;

  // The names in the folder at `place`, "." and ".." among them as the
  // host lists them. A listing that breaks off is the fault it reports
  // (kReadFolder).
  virtual std::vector<std::string> list(const HostPlace& place) = 0;

  // The file `place` leads to, links followed; nullopt when there is none
  // or it cannot be looked at.
  virtual std::optional<FileIdentity> identity(const HostPlace& place) = 0;

  // The folder at host path `path`, held as a place only. Throws kReadFolder.
  virtual std::unique_ptr<HeldFolder> holdFolder(const std::string& path) = 0;

  // A board file, read only: never opened for writing. A directory, a pipe
  // or a device there cannot be read as one.
  virtual OpenedBoardFile openBoardFile(const HostPlace& place,
                                        BoardFileOpening how) = 0;

  // An existing plain file, read only, never created; RunError
  // "PATH: reason" with the host's own reason.
  virtual std::unique_ptr<RandomAccessFile> openReadOnly(
      const std::string& path) = 0;

  // A report file: created when missing, and once `check` lets it pass,
  // emptied when it is a plain file. A device or a pipe is written with
  // the wait `deviceTimeout` for each write.
  virtual std::unique_ptr<ByteSink> openOutput(
      const HostPlace& place, std::chrono::milliseconds deviceTimeout,
      const OpenedFileCheck& check) = 0;

  // The printer's path, never created; a plain file there is emptied once
  // `check` lets it pass.
  virtual std::unique_ptr<ByteSink> openPrinterPath(
      const std::string& path, std::chrono::milliseconds deviceTimeout,
      const OpenedFileCheck& check) = 0;

  // The printer's command, run by /bin/sh with the bytes on its input.
  virtual std::unique_ptr<ByteSink> startPrinterCommand(
      const std::string& command, std::chrono::milliseconds deviceTimeout) = 0;

  // Standard output: the file it is open on, and a sink writing it.
  virtual std::optional<FileIdentity> standardOutputIdentity() = 0;
  virtual std::unique_ptr<ByteSink> openStandardOutput() = 0;

  // Standard error: the file it is open on; nullopt when it cannot be
  // looked at.
  virtual std::optional<FileIdentity> standardErrorIdentity() {
    return std::nullopt;
  }
};

}  // namespace rollcall
