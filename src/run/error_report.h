#pragma once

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
// error abort covered.
std::string_view FailedStep(ErrorAbort which, std::string_view stepUnderWay);

}  // namespace rollcall
