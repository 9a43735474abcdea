#pragma once

#include <string_view>

#include "platform/file_system.h"
#include "print/print_channel.h"
#include "userdata/name_index.h"
#include "userdata/user_record.h"

namespace rollcall {

// The first pass over the user file: opens it under the user-file abort,
// reads the name of every record into `buffer.userName` in file order (the
// other fields are left as they are: only the name makes the key) while the
// console counter "Reading Record" is redrawn in place, and fills one index
// entry per record. The file is closed on return; the cursor stays behind the
// last counter.
//
// A file of more than NameIndex::kCapacity records ends the run with a
// RunError before any record is read.
void BuildNameIndex(FileSystem& fileSystem, std::string_view userFileDirectory,
                    NameIndex& index, UserRecord& buffer,
                    PrintChannel& console);

}  // namespace rollcall
