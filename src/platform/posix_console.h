#pragma once

#include <memory>

#include "platform/console_device.h"

namespace rollcall {

// The console of this process: file descriptors 0 and 1.
class PosixConsole : public ConsoleDevice {
 public:
  PosixConsole();
  ~PosixConsole() override;

  ByteSink& output() override;
  bool outputIsTerminal() const override { return outputIsTerminal_; }
  bool inputIsTerminal() const override { return inputIsTerminal_; }
  void armAbortKeys() override;
  void waitForKey() override;

 private:
  std::unique_ptr<ByteSink> output_;
  bool outputIsTerminal_;
  bool inputIsTerminal_;
};

}  // namespace rollcall
