#pragma once

#include <string>
#include <string_view>

#include "dos/file_system.h"
#include "print/character_set.h"
#include "report/report_channel.h"
#include "userdata/user_file.h"

namespace rollcall {

// The run's openings of its files, each under the error abort of its own:
// a failure of the opening itself is marked with that abort, one of what
// follows is not.

// Opens pxsysdat.sys under the system-file abort (a missing file is created
// empty) and returns the user-file directory it holds.
std::string ReadUserFileDirectoryUnderAbort(FileSystem& fileSystem);

// Opens the user file under the user-file abort, for the index pass.
UserFile OpenUserFileUnderAbort(FileSystem& fileSystem,
                                std::string_view userFileDirectory);

// The report channel (OpenReportChannel): a named file under the
// output-file abort, the printer under none.
ReportChannel OpenReportUnderAbort(FileSystem& fileSystem,
                                   std::string_view fileName,
                                   CharacterSet characterSet);

}  // namespace rollcall
