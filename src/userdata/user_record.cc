#include "userdata/user_record.h"

namespace rollcall {

namespace {

using namespace record_layout;
using Bytes = std::span<const char, kRecordSize>;

template <std::size_t Size>
std::uint32_t LittleEndian(std::span<const char, Size> bytes,
                           std::size_t offset, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  }
  return value;
}

template <std::size_t Size>
std::int16_t Int16At(std::span<const char, Size> bytes, std::size_t offset) {
  return static_cast<std::int16_t>(LittleEndian(bytes, offset, 2));
}

template <std::size_t Size>
std::int32_t Int32At(std::span<const char, Size> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(LittleEndian(bytes, offset, 4));
}

void TextAt(Bytes bytes, std::size_t lengthOffset, std::size_t textOffset,
            std::size_t width, std::string& out) {
  std::size_t length = static_cast<unsigned char>(bytes[lengthOffset]);
  if (length > width) length = width;
  out.assign(bytes.data() + textOffset, length);
}

}  // namespace

void DecodeUserRecordInto(Bytes bytes, UserRecord& record) {
  TextAt(bytes, kUserNameLength, kUserNameText, kUserNameWidth,
         record.userName);
  TextAt(bytes, kAddressLength, kAddressText, kAddressWidth, record.address);
  TextAt(bytes, kPasswordLength, kPasswordText, kPasswordWidth,
         record.password);
  record.lastOn.assign(bytes.data() + kLastOn, kFixedTextWidth);
  TextAt(bytes, kPhoneLength, kPhoneText, kPhoneWidth, record.phone);
  record.birthDate.assign(bytes.data() + kBirthDate, kFixedTextWidth);
  record.securityLevel = Int16At(bytes, kSecurityLevel);
  record.uploads = Int32At(bytes, kUploads);
  record.downloads = Int32At(bytes, kDownloads);
  record.kUploaded = Int32At(bytes, kKUploaded);
  record.kDownloaded = Int32At(bytes, kKDownloaded);
  record.timesOn = Int16At(bytes, kTimesOn);
}

UserRecord DecodeUserRecord(Bytes bytes) {
  UserRecord record;
  DecodeUserRecordInto(bytes, record);
  return record;
}

}  // namespace rollcall
