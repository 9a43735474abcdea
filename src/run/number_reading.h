#pragma once

#include <string_view>

namespace rollcall {

// Reads the /P: value as a number: &H hexadecimal, &O or & and a digit
// octal (32768 to 65535 read as that less 65536), otherwise decimal with
// sign, point and an E or D exponent; white space inside the number is
// skipped and reading stops at the first byte that cannot continue it. No
// number at all reads as 0. One type mark may stand directly behind the
// number's last character (not behind white space): ! and # always, % and &
// only for a whole number that fits 16 or 32 bits, otherwise RunError "Type
// mismatch", whatever the number's size. Formed in double precision, then
// rounded to single; RunError "Overflow" beyond either range, once the mark
// fits or there is none.
float ReadNumber(std::string_view text);

}  // namespace rollcall
