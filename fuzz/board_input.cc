/*
 * Cuts one run of fuzzer bytes into the three parts of a board, and packs such parts back into one
 * run. Both directions use the same limits, so a joined board splits again into the parts that
 * went in, cut to size.
 */
#include "fuzz/board_input.h"

#include <algorithm>
#include <string_view>

namespace rollcall::fuzz {

BoardInput SplitBoardInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::size_t systemDataSize = 0, tailSize = 0;
  if (rest.size() >= kHeaderSize) {
    // Header bytes 0x2C 0x01 give 0x012C, 300. Without the unsigned casts a byte from 0x80 up
    // could turn negative and spoil the sum.
    systemDataSize =
        static_cast<unsigned char>(rest[0]) |
        static_cast<std::size_t>(static_cast<unsigned char>(rest[1])) << 8;
    tailSize = static_cast<unsigned char>(rest[2]);
    rest.remove_prefix(kHeaderSize);
  } else {
    // Too short for a header: all three parts stay empty.
    rest = {};
  }
  auto take = [&rest](std::size_t wanted) {
    std::string_view part = rest.substr(0, std::min(wanted, rest.size()));
    rest.remove_prefix(part.size());
    return std::string(part);
  };
  BoardInput board;
  // The header's length may exceed the limit; the surplus is skipped so the
  // tail still starts where the header says.
  board.systemData = take(systemDataSize);
  board.systemData.resize(
      std::min(board.systemData.size(), kMostSystemDataBytes));
  board.commandTail = take(tailSize);
  board.userFile = take(kMostUserFileBytes);
  return board;
}

std::string JoinBoardInput(const BoardInput& board) {
  const std::string systemData =
      board.systemData.substr(0, kMostSystemDataBytes);
  // The cut to 255 keeps the length within its single header byte.
  const std::string tail = board.commandTail.substr(0, kMostTailBytes);
  std::string input;
  input += static_cast<char>(systemData.size() & 0xff);
  input += static_cast<char>(systemData.size() >> 8);
  input += static_cast<char>(tail.size());
  input += systemData;
  input += tail;
  input += board.userFile.substr(0, kMostUserFileBytes);
  return input;
}

}  // namespace rollcall::fuzz
