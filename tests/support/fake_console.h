#pragma once

#include <functional>

#include "platform/console_device.h"
#include "support/memory_sink.h"

namespace rollcall::testing {

// A console whose output is kept in memory. `onArm`, `onPrepareWait` and
// `onWait` let a test act at the moment the run arms the abort keys,
// prepares the key wait or waits for a key.
class FakeConsole : public ConsoleDevice {
 public:
  ByteSink& output() override { return sink; }
  bool outputIsTerminal() const override { return terminalOutput; }
  bool inputIsTerminal() const override { return terminalInput; }
  void armAbortKeys() override {
    ++armed;
    if (onArm) onArm();
  }
  void prepareKeyWait() override {
    ++preparedWaits;
    if (onPrepareWait) onPrepareWait();
  }
  void waitForKey() override {
    ++waits;
    if (onWait) onWait();
  }

  MemorySink sink;
  bool terminalOutput = false;
  bool terminalInput = false;
  int armed = 0;
  int preparedWaits = 0;
  int waits = 0;
  std::function<void()> onArm;
  std::function<void()> onPrepareWait;
  std::function<void()> onWait;
};

}  // namespace rollcall::testing
