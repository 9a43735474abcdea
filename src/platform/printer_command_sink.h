#pragma once

#include <chrono>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/child_process.h"
#include "platform/device_sink.h"
#include "platform/printer_command.h"
#include "platform/run_error.h"

namespace rollcall {

// The printer when it is a command: its input written as a device, within
// the printer's timeout. Closing waits for the command, within the same
// timeout, and reports how it ended; a command that is not done by then is
// ended, and so is whatever it left running. An abort during that wait
// leaves close() by LookForAbort's exception with the command still
// running; the next close (or the destructor) gives it the timeout to
// finish and then ends it.
class PrinterCommandSink : public ByteSink {
 public:
  PrinterCommandSink(PrinterCommand command, std::chrono::milliseconds timeout);
  // Left without a close: no printer command outlives the run.
  ~PrinterCommandSink() override;
  PrinterCommandSink(const PrinterCommandSink&) = delete;
  PrinterCommandSink& operator=(const PrinterCommandSink&) = delete;

  void write(std::string_view bytes) override;
  void close() override;
  bool writesEachStatementAtOnce() const override { return true; }

 private:
  // The command stopped reading; how it ended tells most.
  [[noreturn]] void failReaderGone();
  [[noreturn]] void fail(const RunError& error);
  // Closing while an abort is pending.
  void endAfterAbort();
  bool failed() const { return failed_ || input_.failed(); }

  DeviceSink input_;
  ChildProcess command_;
  std::chrono::milliseconds timeout_;
  bool failed_ = false;
};

}  // namespace rollcall
