#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/file_descriptor.h"
#include "platform/host_directory.h"

namespace rollcall {

// Where an export's bytes go. A named plain file is replaced whole or not
// at all: the bytes go to a new file beside it, which commit() renames into
// place; until then, and whenever the export fails or is interrupted, the
// old file stays as it was, and the new file is removed when this object
// goes. A device or a pipe is written as it stands. Errors are RunError
// "PATH: reason".
class ExportOutput : public ByteSink {
 public:
  // Throws to refuse the host path it is given: a board file.
  using PathCheck = std::function<void(const std::string& path)>;

  // Standard output. Refused when `check` refuses the file it is open on.
  static ExportOutput StandardOutput(const OpenedFileCheck& check);

  // The file `path`; refused (and nothing created) when `check` refuses
  // it. It is asked again just before the rename.
  static ExportOutput File(const std::string& path, PathCheck check);

  ExportOutput(ExportOutput&&) noexcept;
  ExportOutput& operator=(ExportOutput&&) = delete;
  ~ExportOutput() override;

  void write(std::string_view bytes) override;

  // The plain file that is being written, for a writer that opens it
  // itself (the database library); empty for a device, a pipe or standard
  // output.
  const std::string& newFilePath() const { return newPath_; }
  // A path that opens the new plain file itself, for a library that takes
  // only a name and writes the file anew: /proc/self/fd/N of its
  // descriptor where the host has such names, else newFilePath(); empty
  // for a device, a pipe or standard output.
  std::string pathForLibrary() const;
  // The name the output is known by in messages.
  const std::string& name() const { return name_; }

  // Everything is on the disk: the new file takes the old one's place.
  void commit();

 private:
  ExportOutput() = default;

  FileDescriptor fd_;
  int writeFd_ = -1;
  std::string name_;
  std::string newPath_;
  PathCheck check_;
  bool committed_ = false;
};

}  // namespace rollcall
