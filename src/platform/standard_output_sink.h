#pragma once

#include <string_view>

#include "platform/byte_sink.h"

namespace rollcall {

// Standard output (file descriptor 1), as the console and the device CON
// use it. It never fails the run: bytes that cannot be delivered (a closed
// pipe, a full disk behind a redirection) are dropped without a word, and
// so is the rest of a write interrupted while an abort is pending.
class StandardOutputSink : public ByteSink {
 public:
  void write(std::string_view bytes) override;
  bool isCharacterDevice() const override { return true; }
};

}  // namespace rollcall
