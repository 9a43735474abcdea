#include "platform/key_stroke.h"

namespace rollcall {
namespace {

constexpr unsigned char kEscape = 0x1B;

unsigned char ByteAt(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// The stroke that takes the bytes up to and including `last`, if they are
// there yet.
std::optional<std::size_t> Through(std::string_view bytes, std::size_t last) {
  if (last < bytes.size()) return last + 1;
  return std::nullopt;
}

std::optional<std::size_t> EscapeLength(std::string_view bytes) {
  std::size_t at = 1;
  if (at >= bytes.size()) return std::nullopt;
  // Alt with a key that sends a sequence of its own.
  if (ByteAt(bytes, at) == kEscape && ++at >= bytes.size()) {
    return std::nullopt;
  }
  if (bytes[at] == 'O') return Through(bytes, at + 1);
  if (bytes[at] != '[') return at + 1;
  // Parameter and intermediate bytes up to the final byte; the Linux
  // console's function keys put one more "[" first.
  for (std::size_t next = at + 1; next < bytes.size(); ++next) {
    if (next == at + 1 && bytes[next] == '[') return Through(bytes, next + 1);
    if (ByteAt(bytes, next) < 0x20 || ByteAt(bytes, next) > 0x3F) {
      return next + 1;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> StrokeLength(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const unsigned char first = ByteAt(bytes, 0);
  if (first == kEscape) return EscapeLength(bytes);
  const std::size_t continuations = first >= 0xF0 && first <= 0xF7   ? 3
                                    : first >= 0xE0 && first <= 0xEF ? 2
                                    : first >= 0xC2 && first <= 0xDF ? 1
                                                                     : 0;
  for (std::size_t at = 1; at <= continuations; ++at) {
    if (at >= bytes.size()) return std::nullopt;
    if ((ByteAt(bytes, at) & 0xC0) != 0x80) return at + 1;
  }
  return continuations + 1;
}

}  // namespace rollcall
