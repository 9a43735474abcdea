#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rollcall {

// One record of the user file pxusers.dat: 315 bytes, no header, no
// separator; record n (from 1) lies at offset (n - 1) * 315. Integers are
// little-endian two's complement. A text is a length byte and a fixed area;
// the text is the first L bytes of the area, L capped at the area's width.
//
//   offset width field          type
//        0     1 userName       length byte
//        1    30                text area
//       31     1 address        length byte
//       32    30                text area
//       62     1 password       length byte
//       63    14                text area
//       77     1 (not read)
//       78    14 lastOn         first 8 bytes as they stand
//       92     1 phone          length byte
//       93    12                text area
//      105     1 (not read)
//      106     8 birthDate      8 bytes as they stand
//      114     2 securityLevel  int16
//      116     4 uploads        int32
//      120     4 downloads      int32
//      124     4 kUploaded      int32
//      128     4 kDownloaded    int32
//      132     2 timesOn        int16
//      134   181 (not read)
//
// A last record shorter than 315 bytes counts only when at least 158 of its
// bytes are present (the count rounds length / 315 to the nearest whole
// number), so every field above comes from the file; the rest reads as zero.
namespace record_layout {
constexpr std::size_t kRecordSize = 315;
constexpr std::size_t kUserNameLength = 0, kUserNameText = 1,
                      kUserNameWidth = 30;
constexpr std::size_t kAddressLength = 31, kAddressText = 32,
                      kAddressWidth = 30;
constexpr std::size_t kPasswordLength = 62, kPasswordText = 63,
                      kPasswordWidth = 14;
constexpr std::size_t kLastOn = 78, kLastOnArea = 14, kFixedTextWidth = 8;
constexpr std::size_t kPhoneLength = 92, kPhoneText = 93, kPhoneWidth = 12;
constexpr std::size_t kBirthDate = 106;
constexpr std::size_t kSecurityLevel = 114;
constexpr std::size_t kUploads = 116;
constexpr std::size_t kDownloads = 120;
constexpr std::size_t kKUploaded = 124;
constexpr std::size_t kKDownloaded = 128;
constexpr std::size_t kTimesOn = 132;
// Every field read lies in the record's first 134 bytes.
constexpr std::size_t kFieldBytes = kTimesOn + 2;
}  // namespace record_layout

using RecordBytes = std::array<char, record_layout::kRecordSize>;

// A user record as the program reads it. The password is kept only because
// it is part of the record; nothing prints it.
struct UserRecord {
  std::string userName;
  std::string address;
  std::string password;
  std::string lastOn;  // always 8 bytes
  std::string phone;
  std::string birthDate;  // always 8 bytes
  std::int16_t securityLevel = 0;
  std::int32_t uploads = 0;
  std::int32_t downloads = 0;
  std::int32_t kUploaded = 0;
  std::int32_t kDownloaded = 0;
  std::int16_t timesOn = 0;
};

// The fields of a record that the report prints, as UserRecord holds them,
// the texts seen where they lie rather than copied: in the bytes decoded, or
// in the UserRecord viewed, which must outlive the view. No password: the
// report never prints it.
struct UserRecordView {
  UserRecordView() = default;
  // A view of `record`, as std::string_view views a string.
  UserRecordView(const UserRecord& record)
      : userName(record.userName),
        address(record.address),
        lastOn(record.lastOn),
        phone(record.phone),
        birthDate(record.birthDate),
        securityLevel(record.securityLevel),
        uploads(record.uploads),
        downloads(record.downloads),
        kUploaded(record.kUploaded),
        kDownloaded(record.kDownloaded),
        timesOn(record.timesOn) {}

  std::string_view userName;
  std::string_view address;
  std::string_view lastOn;  // always 8 bytes
  std::string_view phone;
  std::string_view birthDate;  // always 8 bytes
  std::int16_t securityLevel = 0;
  std::int32_t uploads = 0;
  std::int32_t downloads = 0;
  std::int32_t kUploaded = 0;
  std::int32_t kDownloaded = 0;
  std::int16_t timesOn = 0;
};

namespace user_record_internal {

inline std::uint32_t LittleEndianAt(const char* bytes, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[i]);
  }
  return value;
}

inline std::string_view TextAt(const char* bytes, std::size_t lengthOffset,
                               std::size_t textOffset, std::size_t width) {
  std::size_t length = static_cast<unsigned char>(bytes[lengthOffset]);
  if (length > width) length = width;
  return std::string_view(bytes + textOffset, length);
}

}  // namespace user_record_internal

// The fields of a record from its first bytes, those that hold every field,
// as DecodeUserRecord gives them; the texts lie in `bytes`. Inline: the
// report pass views every record it prints.
inline UserRecordView ViewUserRecord(
    std::span<const char, record_layout::kFieldBytes> bytes) {
  using namespace record_layout;
  using user_record_internal::LittleEndianAt;
  using user_record_internal::TextAt;
  const char* at = bytes.data();
  UserRecordView view;
  view.userName = TextAt(at, kUserNameLength, kUserNameText, kUserNameWidth);
  view.address = TextAt(at, kAddressLength, kAddressText, kAddressWidth);
  view.lastOn = std::string_view(at + kLastOn, kFixedTextWidth);
  view.phone = TextAt(at, kPhoneLength, kPhoneText, kPhoneWidth);
  view.birthDate = std::string_view(at + kBirthDate, kFixedTextWidth);
  view.securityLevel =
      static_cast<std::int16_t>(LittleEndianAt(at + kSecurityLevel, 2));
  view.uploads = static_cast<std::int32_t>(LittleEndianAt(at + kUploads, 4));
  view.downloads =
      static_cast<std::int32_t>(LittleEndianAt(at + kDownloads, 4));
  view.kUploaded =
      static_cast<std::int32_t>(LittleEndianAt(at + kKUploaded, 4));
  view.kDownloaded =
      static_cast<std::int32_t>(LittleEndianAt(at + kKDownloaded, 4));
  view.timesOn = static_cast<std::int16_t>(LittleEndianAt(at + kTimesOn, 2));
  return view;
}

// Decodes 315 bytes; any content is accepted.
UserRecord DecodeUserRecord(
    std::span<const char, record_layout::kRecordSize> bytes);

// Fills `record` in place, reusing its storage (the run's one record buffer).
void DecodeUserRecordInto(
    std::span<const char, record_layout::kRecordSize> bytes,
    UserRecord& record);

}  // namespace rollcall
