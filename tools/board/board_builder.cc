/*
 * Builds board files as raw bytes and writes them to disk. A RecordBuilder starts as zeros, and
 * its setters write into one byte array at the record_layout offsets and return the builder for
 * chaining; UserFile joins the results. Later calls overwrite earlier ones, so a length setter has
 * to follow the text setter it corrects. WriteBoard puts the system data file and the user file
 * into one folder tree.
 */
#include "board/board_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rollcall::board {

using namespace record_layout;

RecordBuilder::RecordBuilder() = default;

RecordBuilder& RecordBuilder::text(std::size_t lengthOffset,
                                   std::size_t textOffset, std::size_t area,
                                   std::string_view value) {
  // Stores the size given, not the size that fits: a 40-byte name gets length byte 40 but only its
  // first 30 bytes in the area.
  bytes_[lengthOffset] =
      static_cast<char>(std::min<std::size_t>(value.size(), 255));
  // Clears the area first, so a shorter second value leaves no tail of the first.
  std::fill_n(bytes_.begin() + textOffset, area, '\0');
  std::copy_n(value.begin(), std::min(value.size(), area),
              bytes_.begin() + textOffset);
  return *this;
}

RecordBuilder& RecordBuilder::integer(std::size_t offset, int width,
                                      std::uint32_t value) {
  for (int i = 0; i < width; ++i) {
    // Lowest byte first: 10000 is 0x2710 and is stored as 10 27. The value is unsigned, so a
    // negative number arrives as its two's complement bits and -1 gives FF in each byte.
    bytes_[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
  return *this;
}

RecordBuilder& RecordBuilder::userName(std::string_view v) {
  return text(kUserNameLength, kUserNameText, kUserNameWidth, v);
}
RecordBuilder& RecordBuilder::address(std::string_view v) {
  return text(kAddressLength, kAddressText, kAddressWidth, v);
}
RecordBuilder& RecordBuilder::password(std::string_view v) {
  return text(kPasswordLength, kPasswordText, kPasswordWidth, v);
}
RecordBuilder& RecordBuilder::phone(std::string_view v) {
  return text(kPhoneLength, kPhoneText, kPhoneWidth, v);
}
RecordBuilder& RecordBuilder::userNameLength(std::uint8_t n) {
  return setByte(kUserNameLength, n);
}
RecordBuilder& RecordBuilder::addressLength(std::uint8_t n) {
  return setByte(kAddressLength, n);
}
RecordBuilder& RecordBuilder::passwordLength(std::uint8_t n) {
  return setByte(kPasswordLength, n);
}
RecordBuilder& RecordBuilder::phoneLength(std::uint8_t n) {
  return setByte(kPhoneLength, n);
}
RecordBuilder& RecordBuilder::lastOn(std::string_view v) {
  std::fill_n(bytes_.begin() + kLastOn, kLastOnArea, '\0');
  return setBytes(kLastOn, v.substr(0, kLastOnArea));
}
RecordBuilder& RecordBuilder::birthDate(std::string_view v) {
  std::fill_n(bytes_.begin() + kBirthDate, kFixedTextWidth, '\0');
  return setBytes(kBirthDate, v.substr(0, kFixedTextWidth));
}
RecordBuilder& RecordBuilder::securityLevel(std::int16_t v) {
  return integer(kSecurityLevel, 2, static_cast<std::uint16_t>(v));
}
RecordBuilder& RecordBuilder::uploads(std::int32_t v) {
  return integer(kUploads, 4, static_cast<std::uint32_t>(v));
}
RecordBuilder& RecordBuilder::downloads(std::int32_t v) {
  return integer(kDownloads, 4, static_cast<std::uint32_t>(v));
}
RecordBuilder& RecordBuilder::kUploaded(std::int32_t v) {
  return integer(kKUploaded, 4, static_cast<std::uint32_t>(v));
}
RecordBuilder& RecordBuilder::kDownloaded(std::int32_t v) {
  return integer(kKDownloaded, 4, static_cast<std::uint32_t>(v));
}
RecordBuilder& RecordBuilder::timesOn(std::int16_t v) {
  return integer(kTimesOn, 2, static_cast<std::uint16_t>(v));
}
RecordBuilder& RecordBuilder::setByte(std::size_t offset, std::uint8_t v) {
  bytes_.at(offset) = static_cast<char>(v);
  return *this;
}
RecordBuilder& RecordBuilder::setBytes(std::size_t offset, std::string_view v) {
  // Checked before the copy, so a refused call leaves the record unchanged. Bytes ending exactly
  // at 315 still fit.
  if (offset + v.size() > bytes_.size()) {
    throw std::out_of_range("bytes past the end of the record");
  }
  std::copy(v.begin(), v.end(), bytes_.begin() + offset);
  return *this;
}

std::string SystemDataFile(std::string_view directory) {
  // The cast keeps the low byte, so the length matches for a directory of up to 255 bytes.
  // "USERS\" gives length 6 and 245 + 6 = 251 bytes in all.
  return SystemDataFileRaw(static_cast<std::uint8_t>(directory.size()),
                           directory, 245 + directory.size());
}

std::string SystemDataFileRaw(std::uint8_t lengthByte, std::string_view text,
                              std::size_t totalSize) {
  std::string bytes(244, '\0');
  bytes += static_cast<char>(lengthByte);
  bytes += text;
  // Cuts or pads to the size asked for; a total of 244 or less drops the length byte as well.
  bytes.resize(totalSize, '\0');
  return bytes;
}

std::string UserFile(const std::vector<RecordBuilder>& records) {
  std::string bytes;
  bytes.reserve(records.size() * kRecordSize);
  for (const auto& record : records) bytes += record.str();
  return bytes;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed opening also leaves the stream failed, so a missing folder is reported here too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that failed to open yields no characters, so a missing file and an empty one look
  // alike to the caller.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBoard(const std::filesystem::path& dir,
                const std::vector<RecordBuilder>& users) {
  // Must come before the writes, since std::ofstream creates no folders. One call makes both dir
  // and users.
  std::filesystem::create_directories(dir / "users");
  WriteFile(dir / "pxsysdat.sys", SystemDataFile(kBoardUserDirectory));
  WriteFile(dir / "users" / "PXUSERS.DAT", UserFile(users));
}

}  // namespace rollcall::board
