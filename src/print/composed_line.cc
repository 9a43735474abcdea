#include "print/composed_line.h"

namespace rollcall {

const std::array<char, PrintChannel::kUnlimitedWidth> ComposedLine::kSpaces =
    [] {
      std::array<char, PrintChannel::kUnlimitedWidth> spaces{};
      spaces.fill(' ');
      return spaces;
    }();

void ComposedLine::spill(const char* bytes, std::size_t size) {
  handOver();
  if (size > kCapacity) {
    channel_.printComposed(std::string_view(bytes, size), column_);
    return;
  }
  std::memcpy(line_.data(), bytes, size);
  used_ = size;
}

}  // namespace rollcall
