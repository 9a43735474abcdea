#include "print/composed_line.h"

#include <charconv>
#include <cstring>

#include "print/file_column.h"

namespace rollcall {

namespace {

// A file's width in tab stops: it has none, and 255 stands for it.
constexpr int kFileTabWidth = PrintChannel::kUnlimitedWidth;

}  // namespace

void ComposedLine::put(std::string_view bytes) {
  if (bytes.size() > kCapacity - used_) {
    handOver();
    if (bytes.size() > kCapacity) {
      channel_.printComposed(bytes, column_);
      return;
    }
  }
  std::memcpy(line_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void ComposedLine::handOver() {
  channel_.printComposed(std::string_view(line_.data(), used_), column_);
  used_ = 0;
}

void ComposedLine::text(std::string_view bytes) {
  if (!composed_) {
    channel_.printText(bytes);
    return;
  }
  column_ = FileColumnAfter(bytes, column_);
  put(bytes);
}

void ComposedLine::label(std::string_view printable) {
  if (!composed_) {
    channel_.printText(printable);
    return;
  }
  column_ += static_cast<int>(printable.size());
  put(printable);
}

void ComposedLine::number(std::int32_t value) {
  if (!composed_) {
    channel_.printNumber(value);
    return;
  }
  // The sign character, the digits of the magnitude and one space, as
  // printNumber spells them.
  std::array<char, 12> item;
  item[0] = value < 0 ? '-' : ' ';
  const std::uint32_t magnitude = value < 0
                                      ? 0u - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  char* end =
      std::to_chars(item.data() + 1, item.data() + item.size() - 1, magnitude)
          .ptr;
  *end++ = ' ';
  const std::string_view bytes(item.data(),
                               static_cast<std::size_t>(end - item.data()));
  column_ += static_cast<int>(bytes.size());
  put(bytes);
}

void ComposedLine::tabTo(int n) {
  if (!composed_) {
    channel_.tabTo(n);
    return;
  }
  static constexpr std::string_view kLineEnd = "\r\n";
  const int target = (n < 1 ? 0 : n - 1) % kFileTabWidth;
  if (target < column_) {
    put(kLineEnd);
    column_ = 0;
  }
  if (target > column_) {
    static constexpr std::array<char, kFileTabWidth> kSpaces = [] {
      std::array<char, kFileTabWidth> spaces{};
      spaces.fill(' ');
      return spaces;
    }();
    put(std::string_view(kSpaces.data(),
                         static_cast<std::size_t>(target - column_)));
    column_ = target;
  }
}

void ComposedLine::endLine() {
  if (composed_) handOver();
  channel_.endLine();
}

}  // namespace rollcall
