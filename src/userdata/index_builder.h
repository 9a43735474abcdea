#pragma once

#include <cstdint>
#include <string_view>

#include "userdata/name_index.h"
#include "userdata/reading_progress.h"
#include "userdata/user_file.h"
#include "userdata/user_record.h"

namespace rollcall {

// The first pass over the user file, open as `file`: reads its records into
// `index` (ReadNameIndex).
//
// A file of more than NameIndex::kCapacity records ends the run with a
// RunError before any record is read or `progress` is told anything.
void BuildNameIndex(UserFile& file, NameIndex& index, UserRecord& buffer,
                    ReadingProgress& progress);

// Reads the name of records 1 to `count` of `file` in file order and fills
// one index entry per record; `index` must hold `count` entries. The last
// name read is left in `buffer.userName` (the other fields are left as they
// are: only the name makes the key). `progress` is told of the start and of
// every record read.
void ReadNameIndex(UserFile& file, std::int32_t count, NameIndex& index,
                   UserRecord& buffer, ReadingProgress& progress);

}  // namespace rollcall
