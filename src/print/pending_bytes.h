#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace rollcall {

// The bytes a channel holds until its item or statement ends. Nearly all
// fit a small fixed room, which takes them without the string's checks; a
// longer run moves whole to a string, so that it still goes out in one
// write.
class PendingBytes {
 public:
  static constexpr std::size_t kRoomSize = 256;

  // Room for `size` more bytes at the end, for the caller to write.
  char* extend(std::size_t size) {
    if (size <= kRoomSize - used_ && long_.empty()) {
      char* room = room_.data() + used_;
      used_ += size;
      return room;
    }
    return extendLong(size);
  }

  void append(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(extend(bytes.size()), bytes.data(), bytes.size());
  }

  bool empty() const { return used_ == 0 && long_.empty(); }
  std::string_view bytes() const {
    return long_.empty() ? std::string_view(room_.data(), used_)
                         : std::string_view(long_);
  }
  void clear() {
    used_ = 0;
    long_.clear();
  }

 private:
  // Out of line, so that the room's path stays small where it is inlined.
  char* extendLong(std::size_t size);

  std::array<char, kRoomSize> room_;
  std::size_t used_ = 0;
  // Empty unless the room overflowed; then it holds every pending byte.
  std::string long_;
};

}  // namespace rollcall
