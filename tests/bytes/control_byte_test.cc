#include "bytes/control_byte.h"

#include <gtest/gtest.h>

#include <string>

namespace rollcall {
namespace {

// The test goes eight (or four) bytes at a time with overlapping last
// words: a control byte must be found at every position of every length
// that takes a different path, and printable bytes of 0x80 and up must not
// pass for one.
TEST(ControlByteTest, FoundAtEveryPositionOfEveryLength) {
  for (std::size_t size = 1; size <= 17; ++size) {
    const std::string printable(size, '\xFF');
    EXPECT_FALSE(HasControlByte(printable)) << size;
    EXPECT_FALSE(HasControlByte(std::string(size, ' '))) << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (char control : {'\0', '\r', '\x1F'}) {
        std::string text = printable;
        text[at] = control;
        EXPECT_TRUE(HasControlByte(text))
            << "size " << size << " at " << at << " byte " << int{control};
      }
    }
  }
  EXPECT_FALSE(HasControlByte(""));
  EXPECT_FALSE(HasControlByte("\x20\x7F\x80\xA0 Reading Record"));
}

}  // namespace
}  // namespace rollcall
