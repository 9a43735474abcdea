#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export_host.h"
#include "platform/file_descriptor.h"
#include "platform/host_directory.h"

struct stat;

namespace rollcall {

// Where an export's bytes go. A named plain file is replaced whole or not
// at all: a link is followed to the file it names (or is to name), and
// the new file is made in that file's folder, which is opened once and
// held, so that every later step (the checks, the naming, the clean-up)
// happens in that very folder whatever the links on its path do. The new
// file has no name until it is complete (where the file system cannot
// make a file without a name, it has a hidden one beside the old file,
// removed when the export fails); commit() gives it the output's name.
// Until then, and whenever the export fails or is interrupted, the old
// file stays as it was. A device or a pipe is written as it stands, and
// /dev/stdout, /dev/fd/N and /proc/self/fd/N are descriptor N itself.
// Errors are RunError "PATH: reason".
class ExportOutput : public ExportSink {
 public:
  using PlaceCheck = OutputPlaceCheck;

  // Standard output. Refused when `check` refuses the file it is open on.
  static ExportOutput StandardOutput(const std::string& name,
                                     const OpenedFileCheck& check);

  // The file `path`. A plain file's place is asked of `check` before
  // anything is made and again just before the new file takes its name; a
  // device, a pipe or a descriptor is asked of `opened` before a byte is
  // written. Nothing is created when either refuses.
  static ExportOutput File(const std::string& path, PlaceCheck check,
                           const OpenedFileCheck& opened);

  ExportOutput(ExportOutput&&) noexcept;
  ExportOutput& operator=(ExportOutput&&) = delete;
  ~ExportOutput() override;

  void write(std::string_view bytes) override;

  // For a writer that opens its file by a path itself (a database or a
  // spreadsheet library): a path that opens the new, still unnamed file,
  // "/proc/self/fd/N" of this object's descriptor; where /proc is not
  // there, the hidden named file's path (the unnamed file is given up for
  // one). Whatever the writer writes there is the output; it must have
  // closed the file before commit(). Empty for a device, a pipe or a
  // descriptor, which have no file to reopen. The path follows no link of
  // its own: a library that resolves links must be told not to.
  std::string writerPath() override;

  const std::string& name() const override { return name_; }

  // Everything is on the disk: the new file takes the old one's place.
  // Throws, with the new file in place, when the folder cannot be synced
  // after the rename ("the new output is in place but may not be on
  // disk").
  void commit() override;

 private:
  ExportOutput() = default;

  void makeNamedFile();
  // Gives the new file a fresh hidden name beside the output by `make`
  // (0, or the errno of its failure), trying another while the name is
  // taken; throws on any other failure or after 100 tries.
  void takeHiddenName(const std::function<int(const std::string&)>& make);
  OutputPlace placeNow() const;
  void nameNewFile();
  // The hidden file takes the output's name, over what had it.
  void renameHiddenFile();

  FileDescriptor fd_;
  int writeFd_ = -1;
  std::string name_;
  // The held folder and the output's name in it; the new file's hidden
  // name there, when it has one.
  FileDescriptor folder_;
  std::string folderPath_;
  std::string baseName_;
  std::string hiddenName_;
  bool unnamed_ = false;
  PlaceCheck check_;
  bool committed_ = false;
};

// open(2) for a library that opens every path with O_NOFOLLOW (SQLite
// does): the path that writerPath() gives is a link by its nature, and is
// opened through it; any other path is opened as asked.
int OpenFollowingWriterPath(const char* path, int flags, int mode);

// fstat for such a library, made again when a signal cuts it short: the
// export's signals interrupt calls rather than restart them.
int FstatRetrying(int fd, struct ::stat* status);

}  // namespace rollcall
