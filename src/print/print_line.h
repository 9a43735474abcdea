#pragma once

#include <string_view>

#include "platform/abort_signal.h"
#include "print/print_channel.h"

namespace rollcall {

// One closed statement of one text item: the text and a line end. Like every
// statement it is preceded by a look for a pending abort, so the run can end
// between two lines but never inside one; while an error abort runs the look
// finds nothing, and the abort's own lines are printed whole.
inline void PrintLine(PrintChannel& channel, std::string_view text) {
  LookForAbort();
  channel.printText(text);
  channel.endLine();
}

}  // namespace rollcall
