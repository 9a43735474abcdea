#pragma once

// Board files written from field values, for tests, fuzz seeds and the
// sample board. Every field can be set, length bytes can disagree with their
// texts, and raw bytes can be placed anywhere.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "userdata/user_record.h"

namespace rollcall::board {

// One 315-byte user record, built field by field. Texts set their length
// byte to their size (capped at 255); the length setters override it.
class RecordBuilder {
 public:
  RecordBuilder();

  RecordBuilder& userName(std::string_view text);
  RecordBuilder& address(std::string_view text);
  RecordBuilder& password(std::string_view text);
  RecordBuilder& phone(std::string_view text);
  RecordBuilder& userNameLength(std::uint8_t length);
  RecordBuilder& addressLength(std::uint8_t length);
  RecordBuilder& passwordLength(std::uint8_t length);
  RecordBuilder& phoneLength(std::uint8_t length);
  // Up to 14 bytes into the lastOn area; 8 of them are used.
  RecordBuilder& lastOn(std::string_view bytes);
  RecordBuilder& birthDate(std::string_view bytes);
  RecordBuilder& securityLevel(std::int16_t value);
  RecordBuilder& uploads(std::int32_t value);
  RecordBuilder& downloads(std::int32_t value);
  RecordBuilder& kUploaded(std::int32_t value);
  RecordBuilder& kDownloaded(std::int32_t value);
  RecordBuilder& timesOn(std::int16_t value);
  RecordBuilder& setByte(std::size_t offset, std::uint8_t value);
  RecordBuilder& setBytes(std::size_t offset, std::string_view bytes);

  const RecordBytes& bytes() const { return bytes_; }
  std::string str() const { return std::string(bytes_.data(), bytes_.size()); }

 private:
  RecordBuilder& text(std::size_t lengthOffset, std::size_t textOffset,
                      std::size_t area, std::string_view text);
  RecordBuilder& integer(std::size_t offset, int width, std::uint32_t value);
  RecordBytes bytes_{};
};

// The bytes of a system data file naming `directory`: 244 filler bytes, the
// length byte and the text.
std::string SystemDataFile(std::string_view directory);

// A system data file with any length byte, any text after it and any total
// size (cut short or padded with zeros).
std::string SystemDataFileRaw(std::uint8_t lengthByte, std::string_view text,
                              std::size_t totalSize);

// The bytes of a user file holding `records` in order.
std::string UserFile(const std::vector<RecordBuilder>& records);

// Writes `bytes` to `path`, replacing it.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file; empty when missing.
std::string ReadFile(const std::filesystem::path& path);

// The user-file directory that a written board names in its system data
// file, so that its user file is USERS\pxusers.dat.
inline constexpr std::string_view kBoardUserDirectory = "USERS\\";

// Writes a board into `dir`, creating it when missing: pxsysdat.sys naming
// USERS\ and the user file holding `users`. On disk they are users/ and
// PXUSERS.DAT, in another case than the names the board gives, as on a board
// copied from a DOS disk. Throws std::runtime_error or
// std::filesystem::filesystem_error when a file cannot be written.
void WriteBoard(const std::filesystem::path& dir,
                const std::vector<RecordBuilder>& users);

}  // namespace rollcall::board
