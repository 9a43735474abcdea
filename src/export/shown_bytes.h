#pragma once

#include <string>
#include <string_view>

namespace rollcall {

// Bytes that come from a board file (the user file's folder as the system
// data file names it), as a message on a terminal shows them: printable
// ASCII as it stands, the bytes 0x80 to 0xFF as their code page 437
// characters in UTF-8, and the control bytes (NUL to 0x1F and 0x7F) as
// \xNN, so that none of them moves the cursor, splits the line or starts
// an escape sequence.
std::string ShownBoardBytes(std::string_view bytes);

// A host path whose bytes after `typed` (what the user gave: the board's
// folder, a drive's setting) come from a board file: `typed` as it stands,
// the rest as ShownBoardBytes shows it. A path that does not begin with
// `typed` is shown whole that way.
std::string ShownBoardPath(std::string_view path, std::string_view typed);

// A message "PATH: reason" about such a path, its path shown so.
std::string ShownBoardMessage(std::string_view message, std::string_view typed);

}  // namespace rollcall
