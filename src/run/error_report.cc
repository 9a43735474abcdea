/*
 * Words the console's account of a failed run. ErrorAbortOf and FailedStep classify the caught
 * error, ShowErrorAbort prints the lines of a marked opening, and ShowFatalErrorReport then adds
 * the message with the step text made through PhraseOf. The functions keep no state; the file
 * names come from the caller.
 */
#include "run/error_report.h"

#include <string>

#include "print/print_line.h"
#include "report/report_pass.h"
#include "userdata/system_data_file.h"

namespace rollcall {

void ShowErrorAbort(ErrorAbort which, PrintChannel& console,
                    std::string_view outputFileName,
                    std::string_view userFileDirectory) {
  // kNone returns at once, while the other cases break to share the closing line.
  switch (which) {
    case ErrorAbort::kNone:
      return;
    case ErrorAbort::kSystemFile:
      PrintLine(console, "Error Occurred trying to read PXSYSDAT file");
      break;
    case ErrorAbort::kOutputFile:
      PrintLine(console, "Error Occurred trying to write output to " +
                             std::string(outputFileName));
      break;
    case ErrorAbort::kUserFile:
      PrintLine(console, "Error Occurred tyring to read PXUSERS in the " +
                             std::string(userFileDirectory) + " path");
      break;
  }
  PrintLine(console, "Program aborted...");
}

void ShowFatalErrorReport(std::string_view message, std::string_view step,
                          PrintChannel& console) {
  // The cursor may still stand behind an open progress line such as the record counter; this keeps
  // the message from being appended to it.
  console.endLine();
  PrintLine(console,
            std::string(message) + " in ROLLCALL while " + std::string(step));
}

// The mark is asked first because it is finer than the step under way: a user file that fails to
// open during kReadingUserFile is reported as kOpeningUserFile.
RunStep FailedStep(const RunError& error, RunStep stepUnderWay) {
  switch (ErrorAbortOf(error)) {
    case ErrorAbort::kSystemFile:
      return RunStep::kOpeningSystemDataFile;
    case ErrorAbort::kOutputFile:
      return RunStep::kOpeningReport;
    case ErrorAbort::kUserFile:
      return RunStep::kOpeningUserFile;
    case ErrorAbort::kNone:
      break;
  }
  // The report pass reads the user file while the step is kWritingReport, so without this test a
  // read error would be blamed on the report.
  if (dynamic_cast<const UserFileError*>(&error) != nullptr) {
    return RunStep::kReadingUserFile;
  }
  return stepUnderWay;
}

std::string ReportTarget(std::string_view fileName,
                         std::string_view printerLocation) {
  if (fileName.empty()) return "printer " + std::string(printerLocation);
  return "the report file " + std::string(fileName);
}

// Joining allocates, so the out-of-memory ending writes the two parts one after the other instead.
std::string StepPhrase::text() const {
  std::string phrase(words);
  phrase += name;
  return phrase;
}

// The name part is only a view, so the texts behind `names` must outlive the phrase. Words that a
// name follows end in a space, since nothing is put between the parts.
StepPhrase PhraseOf(RunStep step, const StepNames& names) {
  switch (step) {
    case RunStep::kStarting:
      return {"starting", {}};
    case RunStep::kReadingSettings:
      return {"reading the settings", {}};
    case RunStep::kMakingNameIndex:
      return {"making the name index", {}};
    case RunStep::kReadingCommandLine:
      return {"reading the command line", {}};
    case RunStep::kReadingSystemDataFile:
      return {"reading ", kSystemDataFileName};
    case RunStep::kOpeningSystemDataFile:
      return {"opening ", kSystemDataFileName};
    case RunStep::kOpeningReport:
      return {"opening ", names.reportTarget};
    case RunStep::kWritingReport:
      return {"writing to ", names.reportTarget};
    case RunStep::kOpeningUserFile:
      return {"opening ", names.userFileName};
    case RunStep::kReadingUserFile:
      return {"reading ", names.userFileName};
    case RunStep::kSortingNameIndex:
      return {"sorting the name index", {}};
    case RunStep::kClosingReport:
      return {"closing ", names.reportTarget};
  }
  // A value that matches no case ends up here and reads as starting.
  return {"starting", {}};
}

}  // namespace rollcall
