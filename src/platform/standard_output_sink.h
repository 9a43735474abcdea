#pragma once

#include <string_view>

#include "platform/byte_sink.h"

namespace rollcall {

// Standard output (file descriptor 1), as the console and the device CON
// use it. For the console it never fails the run: bytes that cannot be
// delivered (a closed pipe, a full disk behind a redirection) are dropped
// without a word. The report sent to CON reports such failures as any
// report channel does ("Disk full", "Device fault", ...). A write cut short
// by a signal is finished, so a statement is never split.
class StandardOutputSink : public ByteSink {
 public:
  enum class Failures { kDropped, kReported };
  explicit StandardOutputSink(Failures failures = Failures::kDropped)
      : failures_(failures) {
    // Each write goes out as it comes: a flush has nothing to do.
    mayHoldGathered_ = false;
  }

  void write(std::string_view bytes) override;
  bool writesEachStatementAtOnce() const override { return true; }

 private:
  // Drops the rest of the bytes, or throws for the report.
  void failed(int errorNumber) const;

  Failures failures_;
};

}  // namespace rollcall
