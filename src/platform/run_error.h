#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace rollcall {

// The three file openings that have an error abort of their own. An error
// raised while one is in force first shows that abort's lines.
enum class ErrorAbort { kNone, kSystemFile, kOutputFile, kUserFile };

// The steps of the run, as the fatal-error report names the one that
// failed ("... in ROLLCALL while reading pxsysdat.sys").
enum class RunStep {
  kStarting,
  kReadingSettings,
  kMakingNameIndex,
  kReadingCommandLine,
  kReadingSystemDataFile,
  kOpeningSystemDataFile,
  kOpeningReport,
  kWritingReport,
  kOpeningUserFile,
  kReadingUserFile,
  kSortingNameIndex,
  kClosingReport,
};

// A failure of the run. Its message is one of the program's fixed error
// texts ("Path not found", "Disk full", ...), shown by the fatal-error report.
// Thrown where the failure is found; caught only at the top of the run.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  // Which error abort was in force when the error arose.
  ErrorAbort errorAbort = ErrorAbort::kNone;
  // Where the error arose, when the step under way does not say it: a
  // user-file read among the report's writes. Empty otherwise.
  std::optional<RunStep> step;
  // The host's error (an errno value) that the message stands for; 0 when
  // it stands for none.
  int hostError = 0;
};

// Runs `open` with the given error abort in force: an error raised inside it
// is marked with that abort. The abort covers `open` alone.
template <class Open>
auto UnderErrorAbort(ErrorAbort which, Open&& open) -> decltype(open()) {
  try {
    return open();
  } catch (RunError& error) {
    error.errorAbort = which;
    throw;
  }
}

// Runs `run`, locating an error raised inside it at `step` unless a deeper
// step has located it already.
template <class Run>
auto AtStep(RunStep step, Run&& run) -> decltype(run()) {
  try {
    return run();
  } catch (RunError& error) {
    if (!error.step) error.step = step;
    throw;
  }
}

}  // namespace rollcall
