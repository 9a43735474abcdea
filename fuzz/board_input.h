#pragma once

// The fuzz input of a whole board run, and its inverse for the seed
// generator: a small header of two lengths, then the system data file, the
// command tail and the user file, each cut to a size that keeps a run fast.
//
//   offset width
//        0     2 length of the system data file (little-endian)
//        2     1 length of the command tail
//        3     . the system data file, then the tail, then the user file
//
// A length longer than what follows takes what there is; the user file is
// everything after the tail, cut to kMostUserFileBytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "userdata/user_record.h"

namespace rollcall::fuzz {

inline constexpr std::size_t kHeaderSize = 3;
// The directory field ends at 245 + 255 bytes; anything beyond is never read.
inline constexpr std::size_t kMostSystemDataBytes = 600;
inline constexpr std::size_t kMostTailBytes = 255;
inline constexpr std::size_t kMostUserFileBytes =
    64 * record_layout::kRecordSize;
inline constexpr std::size_t kMostInputBytes =
    kHeaderSize + kMostSystemDataBytes + kMostTailBytes + kMostUserFileBytes;

struct BoardInput {
  std::string systemData;
  std::string commandTail;
  std::string userFile;
};

BoardInput SplitBoardInput(const std::uint8_t* data, std::size_t size);

// The input that SplitBoardInput reads back as `board`, each part cut to its
// limit.
std::string JoinBoardInput(const BoardInput& board);

}  // namespace rollcall::fuzz
