/*
 * Runs each opening as a lambda inside UnderErrorAbort, so a RunError thrown there leaves as an
 * AbortedOpening carrying the mark that ErrorAbortOf reads back later.
 */
#include "run/board_openings.h"

#include "run/error_abort.h"
#include "userdata/system_data_file.h"

namespace rollcall {

std::string ReadUserFileDirectoryUnderAbort(FileSystem& fileSystem) {
  auto file = UnderErrorAbort(ErrorAbort::kSystemFile, [&] {
    return fileSystem.openSystemDataFile(kSystemDataFileName);
  });
  // Reading stays outside the lambda: a RunError from here gets no mark and is reported under the
  // step under way.
  return ReadUserFileDirectory(*file);
}

UserFile OpenUserFileUnderAbort(FileSystem& fileSystem,
                                std::string_view userFileDirectory) {
  return UnderErrorAbort(ErrorAbort::kUserFile, [&] {
    return UserFile::Open(fileSystem, userFileDirectory);
  });
}

ReportChannel OpenReportUnderAbort(FileSystem& fileSystem,
                                   std::string_view fileName,
                                   CharacterSet characterSet) {
  const auto open = [&] {
    return OpenReportChannel(fileSystem, fileName, characterSet);
  };
  // The printer's failure stays unmarked, so no abort lines precede its report.
  if (fileName.empty()) return open();
  return UnderErrorAbort(ErrorAbort::kOutputFile, open);
}

}  // namespace rollcall
