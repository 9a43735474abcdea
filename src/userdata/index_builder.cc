#include "userdata/index_builder.h"

#include <algorithm>

namespace rollcall {

namespace {

// The file is read in order, in blocks of whole records of about 64 KB.
constexpr std::int32_t kRecordsPerBlock = 208;

}  // namespace

void BuildNameIndex(UserFile& file, NameIndex& index, UserRecord& buffer,
                    ReadingProgress& progress) {
  // A larger board is refused before anything is read or shown.
  const std::int32_t count = EntriesFor(file.recordCount());
  ReadNameIndex(file, count, index, buffer, progress);
}

void ReadNameIndex(UserFile& file, std::int32_t count, NameIndex& index,
                   UserRecord& buffer, ReadingProgress& progress) {
  index.entryCount = count;
  progress.readingStarted(count);
  std::string_view name;
  // The first record of the next block: counted on, not divided for.
  std::int32_t nextBlock = 1;
  for (std::int32_t i = 1; i <= count; ++i) {
    if (i == nextBlock) {
      file.readAhead(i, std::min(count, i + kRecordsPerBlock - 1));
      nextBlock += kRecordsPerBlock;
    }
    // The key needs the name alone; the report pass decodes the records
    // it prints.
    name = file.readUserName(i);
    progress.recordRead(i);
    index.setNameEntry(i, name, static_cast<float>(i));
  }
  if (count > 0) buffer.userName.assign(name);
}

}  // namespace rollcall
