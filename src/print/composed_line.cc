#include "print/composed_line.h"

namespace rollcall {

const std::array<char, PrintChannel::kUnlimitedWidth> ComposedLine::kSpaces =
    [] {
      std::array<char, PrintChannel::kUnlimitedWidth> spaces{};
      spaces.fill(' ');
      return spaces;
    }();

char* ComposedLine::HandOver(PrintChannel& channel, char* begin,
                             const char* end, int column) {
  channel.printComposed(
      std::string_view(begin, static_cast<std::size_t>(end - begin)), column);
  return begin;
}

char* ComposedLine::Spill(PrintChannel& channel, char* begin, const char* end,
                          int column, const char* bytes, std::size_t size) {
  HandOver(channel, begin, end, column);
  if (size > PrintChannel::kComposedLineSize) {
    channel.printComposed(std::string_view(bytes, size), column);
    return begin;
  }
  std::memcpy(begin, bytes, size);
  return begin + size;
}

}  // namespace rollcall
