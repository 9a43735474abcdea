#pragma once

#include <string_view>

#include "print/print_channel.h"

namespace rollcall {

// One closed statement of one text item: the text and a line end. Like every
// statement it can be preceded by an abort (the channel looks for one), so
// the run can end between two lines but never inside one.
inline void PrintLine(PrintChannel& channel, std::string_view text) {
  channel.printText(text);
  channel.endLine();
}

}  // namespace rollcall
