#pragma once

#include <string>
#include <string_view>

#include "platform/run_error.h"
#include "print/print_channel.h"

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

// The location of an error: the step under way, or the opening that an
// error abort covered, naming its file: pxsysdat.sys, the /F: value
// `outputFileName` or the user file of `userFileDirectory`.
std::string FailedStep(ErrorAbort which, std::string_view stepUnderWay,
                       std::string_view outputFileName,
                       std::string_view userFileDirectory);

// The report channel as locations name it: "the report file " and the /F:
// value, or "printer " and where the printer is (/dev/lp0 (ROLLCALL_LPT1)).
std::string ReportFileTarget(std::string_view fileName);
std::string PrinterTarget(std::string_view printerLocation);

}  // namespace rollcall
