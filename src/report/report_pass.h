#pragma once

#include <string_view>

#include "dos/file_system.h"
#include "platform/run_error.h"
#include "print/print_channel.h"
#include "report/page_layout.h"
#include "userdata/name_index.h"
#include "userdata/user_record.h"

namespace rollcall {

// A failure of the user file's reads during the report pass, told apart
// from a failure of the report's writes: the error as it was thrown.
class UserFileError : public RunError {
 public:
  explicit UserFileError(const RunError& error) : RunError(error) {}
};

// The second pass over the user file: the total on the console and on the
// report, then one entry block per index entry in index order. The user file
// is opened again with no error abort, its record count taken afresh and
// stored in entryCount; entries are printed from 1 up to the smaller of that
// count and the number the index was built with, so a file that grew since
// the index was built still lists every indexed user, and one that shrank
// lists the first entries only. Each entry is printed from the user file's
// own buffer, where its record was read. A failure of the user file is
// thrown as UserFileError.
void RunReportPass(FileSystem& fileSystem, std::string_view userFileDirectory,
                   NameIndex& index, PageSettings& page, PrintChannel& console,
                   PrintChannel& report);

// The last output of a normal run: a form feed and a line end.
void PrintClosingFormFeed(PrintChannel& report);

}  // namespace rollcall
