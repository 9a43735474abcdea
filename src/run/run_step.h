#pragma once

namespace rollcall {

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

}  // namespace rollcall
