#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/host_directory.h"
#include "platform/run_error.h"

namespace rollcall {

// Where a named output is to take its place: the folder, held open from
// the first look on, and the name in it, with the file that is there now
// (nullopt: none; a link there is the link itself).
struct OutputPlace {
  FileIdentity folder;
  std::string name;
  std::optional<FileIdentity> file;
};

// Throws to refuse the place an output is to take.
using OutputPlaceCheck = std::function<void(const OutputPlace& place)>;

// Where an export's bytes go. A named plain file is replaced whole or not
// at all, at commit(); until then, and whenever the export fails or is
// interrupted, the old file stays as it was. Errors are RunError
// "NAME: reason".
class ExportSink : public ByteSink {
 public:
  // The name the output is known by in messages.
  virtual const std::string& name() const = 0;

  // For a writer that opens its file by a path itself (a database or a
  // spreadsheet library): a path that opens the new file, which the writer must
  // have closed before commit(). Empty where there is no file to reopen.
  virtual std::string writerPath() = 0;

  // Everything is written: the new file takes the old one's place.
  // Throws OutputNotOnDisk when the new file has its name but the name may
  // not have reached the disk.
  virtual void commit() = 0;
};

// The new output is in place, but its folder could not be synced after it
// took its name: a crash now may lose the name.
class OutputNotOnDisk : public RunError {
 public:
  using RunError::RunError;
};

// The host services of the export besides the host directory, kept thin:
// the export's rules stand above them.
class ExportHost {
 public:
  virtual ~ExportHost() = default;

  // From now on the abort signals mark the process abort mark instead of
  // ending the process (see MarkAbortSignals).
  virtual void markAbortSignals() = 0;

  // Whether standard error is a terminal.
  virtual bool errorIsTerminal() = 0;

  // Writes `text` to standard error; a failure is not reported anywhere.
  // Must not allocate: it reports that memory ran out.
  virtual void writeError(std::string_view text) = 0;

  // Standard output, known in messages as `name`. Refused when `check`
  // refuses the file it is open on (a check's refusal passes through as it
  // was thrown: the check names the output).
  virtual std::unique_ptr<ExportSink> openStandardOutput(
      const std::string& name, const OpenedFileCheck& check) = 0;

  // The file `path`. A plain file's place is asked of `check` before
  // anything is made and again just before the new file takes its name; a
  // device, a pipe or a descriptor is asked of `opened` before a byte is
  // written. Nothing is created when either refuses; the refusal passes
  // through as it was thrown.
  virtual std::unique_ptr<ExportSink> openFile(
      const std::string& path, OutputPlaceCheck check,
      const OpenedFileCheck& opened) = 0;
};

}  // namespace rollcall
