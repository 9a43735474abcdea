/*
 * Checks the words that tell the user where a run failed. PhraseOf turns a step and the names of
 * the files in use into a phrase such as "opening BOARD\pxusers.dat", and FailedStep picks the
 * step to blame from the error and the step under way.
 */
#include "run/error_report.h"

#include <gtest/gtest.h>

#include <string>

#include "report/report_pass.h"

namespace rollcall {
namespace {

// Every step's location phrase, with the file it names.
TEST(StepPhraseTest, EveryStepHasItsPhrase) {
  // Given a file name, ReportTarget leaves the printer text out, so "unused" appears in no phrase
  // below; an empty file name brings the printer in, as the last check shows.
  const std::string target = ReportTarget("OUT.LST", "unused");
  const StepNames names{"BOARD\\pxusers.dat", target};
  struct Case {
    RunStep step;
    const char* phrase;
  } cases[] = {
      {RunStep::kStarting, "starting"},
      {RunStep::kReadingSettings, "reading the settings"},
      {RunStep::kMakingNameIndex, "making the name index"},
      {RunStep::kReadingCommandLine, "reading the command line"},
      {RunStep::kReadingSystemDataFile, "reading pxsysdat.sys"},
      {RunStep::kOpeningSystemDataFile, "opening pxsysdat.sys"},
      {RunStep::kOpeningReport, "opening the report file OUT.LST"},
      {RunStep::kWritingReport, "writing to the report file OUT.LST"},
      {RunStep::kOpeningUserFile, "opening BOARD\\pxusers.dat"},
      {RunStep::kReadingUserFile, "reading BOARD\\pxusers.dat"},
      {RunStep::kSortingNameIndex, "sorting the name index"},
      {RunStep::kClosingReport, "closing the report file OUT.LST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    const StepPhrase phrase = PhraseOf(c.step, names);
    EXPECT_EQ(phrase.text(), c.phrase);
    // The two parts are joined with nothing between them, so the space before a name has to belong
    // to one of them.
    EXPECT_EQ(std::string(phrase.words) + std::string(phrase.name), c.phrase);
  }
  EXPECT_EQ(ReportTarget("", "/dev/lp0 (ROLLCALL_LPT1)"),
            "printer /dev/lp0 (ROLLCALL_LPT1)");
}

// An error abort names its opening whatever the step; an error located
// within the step names that location; otherwise the step under way.
TEST(StepPhraseTest, FailedStepPrefersTheErrorAbortThenTheLocation) {
  RunError plain("Disk full");
  EXPECT_EQ(FailedStep(plain, RunStep::kWritingReport),
            RunStep::kWritingReport);
  const UserFileError located(RunError("Disk full"));
  EXPECT_EQ(FailedStep(located, RunStep::kWritingReport),
            RunStep::kReadingUserFile);
  struct Case {
    ErrorAbort which;
    RunStep opening;
  } cases[] = {
      {ErrorAbort::kSystemFile, RunStep::kOpeningSystemDataFile},
      {ErrorAbort::kOutputFile, RunStep::kOpeningReport},
      {ErrorAbort::kUserFile, RunStep::kOpeningUserFile},
  };
  for (const Case& c : cases) {
    // The abort wraps an error that already has its own location, and a third step is under way,
    // so the result shows which of the three wins.
    EXPECT_EQ(
        FailedStep(AbortedOpening(located, c.which), RunStep::kWritingReport),
        c.opening);
  }
}

}  // namespace
}  // namespace rollcall
