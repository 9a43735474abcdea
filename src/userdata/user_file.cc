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
  constexpr std::int64_t kSize = record_layout::kRecordSize;
  // Whole records and the rest apart, so that no length can overflow.
  return length / kSize + (length % kSize + kSize / 2) / kSize;
}

std::int64_t UserFile::recordCount() { return RecordCount(file_->length()); }

namespace {

std::int64_t RecordOffset(std::int32_t n) {
  return (std::int64_t{n} - 1) * std::int64_t{record_layout::kRecordSize};
}

}  // namespace

void UserFile::readRecord(std::int32_t n, UserRecord& buffer) {
  LookForAbort();
  if (n < 1) throw RunError("Bad record number");
  file_->readAt(RecordOffset(n), bytes_);
  DecodeUserRecordInto(bytes_, buffer);
}

UserRecordView UserFile::readRecordView(std::int32_t n) {
  using namespace record_layout;
  LookForAbort();
  if (n < 1) throw RunError("Bad record number");
  // Only the bytes that hold the fields: the rest of the record is read by
  // nothing, and a field reads the same from its bytes alone, zeros past
  // the file's end included.
  const std::span<char, kFieldBytes> fields(bytes_.data(), kFieldBytes);
  file_->readAt(RecordOffset(n), fields);
  return ViewUserRecord(fields);
}

std::string_view UserFile::readUserName(std::int32_t n) {
  using namespace record_layout;
  LookForAbort();
  if (n < 1) throw RunError("Bad record number");
  // The length byte and the text area, which lie first in the record.
  static_assert(kUserNameLength == 0 && kUserNameText == 1);
  constexpr std::size_t kNameBytes = kUserNameText + kUserNameWidth;
  file_->readAt(RecordOffset(n), std::span<char>(bytes_.data(), kNameBytes));
  std::size_t length = static_cast<unsigned char>(bytes_[kUserNameLength]);
  if (length > kUserNameWidth) length = kUserNameWidth;
  return std::string_view(bytes_.data() + kUserNameText, length);
}

void UserFile::expectRecord(std::int32_t n) {
  if (n < 1) return;
  file_->expect(RecordOffset(n), record_layout::kFieldBytes);
}

void UserFile::readAhead(std::int32_t first, std::int32_t last) {
  LookForAbort();
  if (first < 1 || last < first) return;
  file_->readAhead(
      RecordOffset(first),
      static_cast<std::size_t>(last - first + 1) * record_layout::kRecordSize);
}

}  // namespace rollcall
