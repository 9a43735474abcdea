/*
 * Handles the items that do not fit a composed line's room: the bytes laid out so far go to the
 * channel, and the line goes on in the room it then offers.
 */
#include "print/composed_line.h"

namespace rollcall {

const std::array<char, PrintChannel::kUnlimitedWidth> ComposedLine::kSpaces =
    [] {
      std::array<char, PrintChannel::kUnlimitedWidth> spaces{};
      spaces.fill(' ');
      return spaces;
    }();

char* ComposedLine::HandOver(PrintChannel& channel, const char* begin,
                             const char* end, int column) {
  channel.printComposed(
      std::string_view(begin, static_cast<std::size_t>(end - begin)), column);
  return channel.composeRoom().data();
}

char* ComposedLine::Spill(PrintChannel& channel, const char* begin,
                          const char* end, int column, const char* bytes,
                          std::size_t size) {
  char* room = HandOver(channel, begin, end, column);
  // Bytes larger than the whole room go to the channel from where they lie, without a copy.
  if (size > PrintChannel::kComposedLineSize) {
    return HandOver(channel, bytes, bytes + size, column);
  }
  std::memcpy(room, bytes, size);
  return room + size;
}

}  // namespace rollcall
