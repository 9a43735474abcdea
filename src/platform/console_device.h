#pragma once

#include <string>
#include <string_view>

#include "platform/byte_sink.h"

namespace rollcall {

// The operator's side of the machine: standard output, whether standard
// input and output are terminals, the abort keys and the key wait of the
// fatal-error report.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // Standard output. Console output never fails the run: write errors
  // (a closed pipe among them) are dropped.
  virtual ByteSink& output() = 0;

  // Writes `text` (the usage or the version) to standard output at once and
  // whole. Returns an empty text when it arrived, else the host's words for
  // what went wrong ("No space left on device"): unlike console lines,
  // these texts are the output asked for.
  virtual std::string writeText(std::string_view text) {
    output().write(text);
    output().flush();
    return {};
  }

  // A line for standard error, where a failed writeText is reported; a
  // failure to write it is dropped.
  virtual void writeDiagnostic(std::string_view /*line*/) {}

  // What output() is given may be held back until the run knows that
  // standard output is none of the board's files: releaseOutput() lets it
  // through, discardOutput() drops it and everything after. A console that
  // holds nothing back has nothing to do.
  virtual void releaseOutput() {}
  virtual void discardOutput() {}

  // Decided once, when the device is made.
  virtual bool outputIsTerminal() const = 0;
  virtual bool inputIsTerminal() const = 0;

  // From here on Ctrl-C (SIGINT), SIGTERM, SIGHUP and every other signal
  // that would end the process only set the pending process abort mark
  // (ProcessAbortMark); SIGPIPE is ignored.
  virtual void armAbortKeys() = 0;

  // Called before the prompt of the key wait is shown: from then on Ctrl-C
  // and SIGINT do not end the run, whether the keys were armed or not. A
  // console without keys has nothing to prepare.
  virtual void prepareKeyWait() {}

  // The wait of the fatal-error report, on a terminal: a short pause, keys
  // struck ahead discarded, then one key stroke read without echo. Ctrl-C
  // does not end the wait, its pause included. The terminal's modes are
  // restored before it returns.
  virtual void waitForKey() = 0;
};

}  // namespace rollcall
