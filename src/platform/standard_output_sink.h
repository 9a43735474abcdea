#pragma once

#include <string_view>

#include "platform/byte_sink.h"

namespace rollcall {

// Standard output (file descriptor 1), as the console and the device CON
// use it. It never fails the run: bytes that cannot be delivered (a closed
// pipe, a full disk behind a redirection) are dropped without a word. A
// write cut short by a signal is finished, so a statement is never split.
class StandardOutputSink : public ByteSink {
 public:
  void write(std::string_view bytes) override;
  bool isCharacterDevice() const override { return true; }
};

}  // namespace rollcall
