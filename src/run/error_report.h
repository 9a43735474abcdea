#pragma once

#include <string>
#include <string_view>

#include "platform/run_error.h"
#include "print/print_channel.h"
#include "run/error_abort.h"
#include "run/run_step.h"

namespace rollcall {

// The two console lines of an error abort, in the program's own words;
// nothing for ErrorAbort::kNone. `outputFileName` is the /F: value.
void ShowErrorAbort(ErrorAbort which, PrintChannel& console,
                    std::string_view outputFileName,
                    std::string_view userFileDirectory);

// The text of the fatal-error report: a line end, then the message and on
// the same line " in ROLLCALL while " and the step that failed, a line end.
void ShowFatalErrorReport(std::string_view message, std::string_view step,
                          PrintChannel& console);

// The step that failed: the opening that an error abort covered, else the
// user file when the report pass says the error is its (UserFileError), else
// the step under way.
RunStep FailedStep(const RunError& error, RunStep stepUnderWay);

// The files that location phrases name: the user file's name and the report
// channel as locations name it ("the report file " and the /F: value, or
// "printer " and where the printer is: /dev/lp0 (ROLLCALL_LPT1)).
struct StepNames {
  std::string_view userFileName;
  std::string_view reportTarget;
};

// The report channel as StepNames names it.
std::string ReportTarget(std::string_view fileName,
                         std::string_view printerLocation);

// The location phrase of a step in two parts, `words` and the file `name`
// (empty for a step that names none), views of fixed texts and of `names`:
// for a report written without taking memory.
struct StepPhrase {
  std::string_view words;
  std::string_view name;

  std::string text() const;
};
StepPhrase PhraseOf(RunStep step, const StepNames& names);

}  // namespace rollcall
