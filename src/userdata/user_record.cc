#include "userdata/user_record.h"

namespace rollcall {

namespace {

using namespace record_layout;
using Bytes = std::span<const char, kRecordSize>;

}  // namespace

void DecodeUserRecordInto(Bytes bytes, UserRecord& record) {
  // The printed fields as the report pass views them, and the password,
  // which the view leaves out.
  const UserRecordView view = ViewUserRecord(bytes.first<kFieldBytes>());
  record.userName.assign(view.userName);
  record.address.assign(view.address);
  record.password.assign(user_record_internal::TextAt(
      bytes.data(), kPasswordLength, kPasswordText, kPasswordWidth));
  record.lastOn.assign(view.lastOn);
  record.phone.assign(view.phone);
  record.birthDate.assign(view.birthDate);
  record.securityLevel = view.securityLevel;
  record.uploads = view.uploads;
  record.downloads = view.downloads;
  record.kUploaded = view.kUploaded;
  record.kDownloaded = view.kDownloaded;
  record.timesOn = view.timesOn;
}

UserRecord DecodeUserRecord(Bytes bytes) {
  UserRecord record;
  DecodeUserRecordInto(bytes, record);
  return record;
}

}  // namespace rollcall
