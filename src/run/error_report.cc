#include "run/error_report.h"

#include <string>

#include "print/print_line.h"
#include "userdata/system_data_file.h"
#include "userdata/user_file.h"

namespace rollcall {

void ShowErrorAbort(ErrorAbort which, PrintChannel& console,
                    std::string_view outputFileName,
                    std::string_view userFileDirectory) {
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
  console.endLine();
  PrintLine(console,
            std::string(message) + " in ROLLCALL while " + std::string(step));
}

std::string FailedStep(ErrorAbort which, std::string_view stepUnderWay,
                       std::string_view outputFileName,
                       std::string_view userFileDirectory) {
  switch (which) {
    case ErrorAbort::kSystemFile:
      return std::string("opening ") + kSystemDataFileName;
    case ErrorAbort::kOutputFile:
      return "opening " + ReportFileTarget(outputFileName);
    case ErrorAbort::kUserFile:
      return "opening " + UserFile::FileName(userFileDirectory);
    case ErrorAbort::kNone:
      break;
  }
  return std::string(stepUnderWay);
}

std::string ReportFileTarget(std::string_view fileName) {
  return "the report file " + std::string(fileName);
}

std::string PrinterTarget(std::string_view printerLocation) {
  return "printer " + std::string(printerLocation);
}

}  // namespace rollcall
