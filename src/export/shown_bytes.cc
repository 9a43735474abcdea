/*
 * Makes bytes from a board file fit for a terminal message, with the message form cutting off the
 * reason and the path form cutting off what the user typed before the rest is converted byte by
 * byte.
 */
#include "export/shown_bytes.h"

#include "bytes/control_byte.h"
#include "print/cp437_utf8_sink.h"

namespace rollcall {

std::string ShownBoardBytes(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (ShownEscaped(byte)) {
      AppendEscapedByte(byte, shown);
    } else if (byte < 0x80) {
      shown += c;
    } else {
      shown += Cp437GlyphAsUtf8(byte);
    }
  }
  return shown;
}

std::string ShownBoardPath(std::string_view path, std::string_view typed) {
  if (typed.empty() || !path.starts_with(typed)) return ShownBoardBytes(path);
  // The prefix is compared as bytes, not as folders: with "/bbs" typed, "/bbs2/x" keeps "/bbs" and
  // converts "2/x".
  return std::string(typed) + ShownBoardBytes(path.substr(typed.size()));
}

std::string ShownBoardMessage(std::string_view message,
                              std::string_view typed) {
  // The host's reasons hold no ": ", so the last one ends the path.
  const std::size_t end = message.rfind(": ");
  if (end == std::string_view::npos) return ShownBoardBytes(message);
  return ShownBoardPath(message.substr(0, end), typed) +
         std::string(message.substr(end));
}

}  // namespace rollcall
