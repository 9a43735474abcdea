#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace rollcall {

// Where the key stroke that `bytes` begins with ends, as the key wait reads
// it: the number of bytes it takes, or nullopt while `bytes` holds only the
// start of it and more is to come. A stroke is taken whole, so that nothing
// of it is left to the next program:
//   - an escape sequence: CSI (ESC [, parameter and intermediate bytes, a
//     final byte), SS3 (ESC O and one byte), the Linux console's function
//     keys (ESC [ [ and one byte), an Alt key (ESC and one byte), and each of
//     these after one more ESC (Alt with a key that sends a sequence);
//   - a UTF-8 character: the lead byte and its continuation bytes. A byte
//     that is no continuation ends the stroke and is taken with it, as is
//     the byte that ends any other sequence;
//   - any other byte alone.
// Only the parameter and intermediate bytes of a CSI sequence make a stroke
// longer than five bytes, and those past its fourth byte do not change
// where it ends.
std::optional<std::size_t> StrokeLength(std::string_view bytes);

}  // namespace rollcall
