#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/file_system.h"
#include "platform/abort_signal.h"
#include "platform/random_access_file.h"
#include "userdata/user_record.h"

namespace rollcall {

// The user file pxusers.dat, open for reading only. Closed when destroyed.
//
// Opening the file and each read of it is a step of the run: each looks for
// a pending abort first and leaves by AbortRequest, so the passes over the
// records end between two records.
class UserFile {
 public:
  // The user file's name: the directory text followed directly by
  // "pxusers.dat", with no separator added.
  static std::string FileName(std::string_view directory);

  // Opens the user file of `directory`; a missing file in an existing
  // directory is created empty. Throws RunError.
  static UserFile Open(FileSystem& fileSystem, std::string_view directory);

  explicit UserFile(std::unique_ptr<RandomAccessFile> file);

  // (length + 157) / 315 in whole numbers, from the length at the moment it
  // is asked.
  std::int64_t recordCount();

  // The file's length in bytes at the moment it is asked.
  std::int64_t length() { return file_->length(); }

  // Reads record n (from 1) into `buffer`; bytes past the end are zero.
  // Throws RunError "Bad record number" for n below 1.
  void readRecord(std::int32_t n, UserRecord& buffer);

  // Reads the fields of record n (from 1) for the report, as readRecord
  // would give them. The texts lie in the file's own buffer and hold until
  // the next read. Throws as readRecord does.
  // Inline, as readUserName is: the passes make one such read a record.
  UserRecordView readRecordView(std::int32_t n) {
    using namespace record_layout;
    abortMark_->lookFor();
    if (n < 1) ThrowBadRecordNumber();
    const auto index = static_cast<std::size_t>(n - keptFirst_);
    if (const char* kept = file_->keptRecord<kFieldBytes>(index)) {
      return ViewUserRecord(
          std::span<const char, kFieldBytes>(kept, kFieldBytes));
    }
    // Only the bytes that hold the fields: the rest of the record is read
    // by nothing, and a field reads the same from its bytes alone, zeros
    // past the file's end included.
    const std::span<char, kFieldBytes> fields(bytes_.data(), kFieldBytes);
    file_->readSmallAt(RecordOffset(n), fields);
    return ViewUserRecord(fields);
  }

  // Reads only the name of record n (from 1), for the index pass: the
  // userName text as readRecord would give it. The view lies in the file's
  // own buffer and holds until the next read. Throws as readRecord does.
  std::string_view readUserName(std::int32_t n) {
    using namespace record_layout;
    abortMark_->lookFor();
    if (n < 1) ThrowBadRecordNumber();
    // The length byte and the text area, which lie first in the record.
    static_assert(kUserNameLength == 0 && kUserNameText == 1);
    constexpr std::size_t kNameBytes = kUserNameText + kUserNameWidth;
    file_->readSmallAt(RecordOffset(n),
                       std::span<char, kNameBytes>(bytes_.data(), kNameBytes));
    std::size_t length = static_cast<unsigned char>(bytes_[kUserNameLength]);
    if (length > kUserNameWidth) length = kUserNameWidth;
    return std::string_view(bytes_.data() + kUserNameText, length);
  }

  // Records `first` to `last` (from 1) are read next: the file may read
  // them at once and serve their reads from memory. The results are those
  // of reading each of them now.
  void readAhead(std::int32_t first, std::int32_t last);

  // As readAhead, for records that are read only by readRecordView: the
  // file may keep just the bytes that hold their fields.
  void readFieldsAhead(std::int32_t first, std::int32_t last);

 private:
  // RunError "Bad record number".
  [[noreturn]] static void ThrowBadRecordNumber();

  static std::int64_t RecordOffset(std::int32_t n) {
    return (std::int64_t{n} - 1) * std::int64_t{record_layout::kRecordSize};
  }

  std::unique_ptr<RandomAccessFile> file_;
  RecordBytes bytes_{};
  // The record that readFieldsAhead asked for first.
  std::int32_t keptFirst_ = 1;
  // Taken once: the mark is looked at for every record read.
  const AbortMark* abortMark_ = &ProcessAbortMark();
};

// The record count of a file of `length` bytes; 0 for a length below 0.
std::int64_t RecordCount(std::int64_t length);

}  // namespace rollcall
