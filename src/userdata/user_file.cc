#include "userdata/user_file.h"

#include "platform/abort_signal.h"
#include "platform/run_error.h"

namespace rollcall {

std::string UserFile::FileName(std::string_view directory) {
  std::string name(directory);
  name += "pxusers.dat";
  return name;
}

UserFile UserFile::Open(FileSystem& fileSystem, std::string_view directory) {
  LookForAbort();
  return UserFile(fileSystem.openUserFile(FileName(directory)));
}

UserFile::UserFile(std::unique_ptr<RandomAccessFile> file)
    : file_(std::move(file)) {}

std::int64_t RecordCount(std::int64_t length) {
  if (length <= 0) return 0;
  // A rest of 158 bytes or more counts as a record: 472 bytes give 1, 473 give 2.
  constexpr std::int64_t kSize = record_layout::kRecordSize;
  // Whole records and the rest apart, so that no length can overflow.
  return length / kSize + (length % kSize + kSize / 2) / kSize;
}

std::int64_t UserFile::recordCount() { return RecordCount(file_->length()); }

void UserFile::ThrowBadRecordNumber() { throw RunError("Bad record number"); }

void UserFile::readRecord(std::int32_t n, UserRecord& buffer) {
  abortMark_->lookFor();
  if (n < 1) throw RunError("Bad record number");
  file_->readAt(RecordOffset(n), bytes_);
  DecodeUserRecordInto(bytes_, buffer);
}

void UserFile::readAhead(std::int32_t first, std::int32_t last) {
  abortMark_->lookFor();
  if (first < 1 || last < first) return;
  file_->readAhead(
      RecordOffset(first),
      static_cast<std::size_t>(last - first + 1) * record_layout::kRecordSize);
}

void UserFile::readFieldsAhead(std::int32_t first, std::int32_t last) {
  abortMark_->lookFor();
  if (first < 1 || last < first) return;
  keptFirst_ = first;
  file_->readRecordsAhead(
      RecordOffset(first),
      static_cast<std::size_t>(last) - static_cast<std::size_t>(first) + 1,
      record_layout::kRecordSize, record_layout::kFieldBytes);
}

}  // namespace rollcall
