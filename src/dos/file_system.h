#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/random_access_file.h"

namespace rollcall {

// The host's files and devices as the program uses them. Names are DOS-style
// names as the board and the command line give them; the implementation maps
// them onto the host. Every failure is a RunError, shown with the program's
// message for it (ProgramMessage, host_messages.h).
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Checks the settings that say where the printer is and how long it is
  // waited for, so that a bad value ends the run before anything is opened.
  // Throws RunError with a message that names the setting.
  virtual void checkPrinterSettings() = 0;

  // Names the board's files: the system data file and the user file, as
  // the run opens them. From then on a report file, a printer path or
  // standard output for CON that is one of them (by any name, link, drive,
  // bind mount or overlay view), or that would be found as a missing one of
  // them once created, is refused with RunError "Permission denied" and
  // left untouched: the run has the file in use. The files protected are
  // those the run reads, whatever the board's links do meanwhile.
  virtual void protectBoardFiles(std::string_view systemDataFile,
                                 std::string_view userFile) = 0;

  // The board file that standard output is open on, by the rule of
  // protectBoardFiles, as the host finds it (for the message that refuses
  // it); nullopt when it is none, or the board's files are not named yet.
  virtual std::optional<std::string> boardFileOnStandardOutput() {
    return std::nullopt;
  }

  // The same for standard error.
  virtual std::optional<std::string> boardFileOnStandardError() {
    return std::nullopt;
  }

  // The system data file when it is there, read only: never created. Null
  // when it is not there or cannot be opened. For a run that ends before it
  // has read the board, to learn which files it would have read.
  virtual std::unique_ptr<RandomAccessFile> findSystemDataFile(
      std::string_view /*name*/) {
    return nullptr;
  }

  // The system data file: opened read only, created empty when missing.
  virtual std::unique_ptr<RandomAccessFile> openSystemDataFile(
      std::string_view name) = 0;

  // Whether openSystemDataFile found no file and created it.
  virtual bool createdSystemDataFile() const { return false; }

  // The user file: opened read only, created empty when missing in an
  // existing directory.
  virtual std::unique_ptr<RandomAccessFile> openUserFile(
      std::string_view name) = 0;

  // A report file: created, or emptied when it exists. A device name opens
  // that device. Refuses a board file (see protectBoardFiles).
  virtual std::unique_ptr<ByteSink> openOutput(std::string_view name) = 0;

  // The printer LPT1:. Throws "Device unavailable" when there is none.
  // Refuses a printer path that is a board file.
  virtual std::unique_ptr<ByteSink> openPrinter() = 0;

  // Where the printer is and the setting that chose it, as error reports
  // name it, e.g. "/dev/lp0 (ROLLCALL_LPT1)".
  virtual std::string printerLocation() = 0;
};

}  // namespace rollcall
