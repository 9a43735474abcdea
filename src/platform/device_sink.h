#pragma once

#include <chrono>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/file_descriptor.h"

namespace rollcall {

// The printer, or another character device or pipe, written without
// buffering: each write is passed on at once. A device that stops taking
// bytes is waited for `timeout` at most, then the write fails with "Device
// timeout", so that a stalled printer cannot hold the run for ever. When
// the device is a printer command, closing waits for the command, within
// the same timeout, and reports how it ended; a command that is not done
// by then is ended. An abort during that wait leaves close() by
// LookForAbort's exception with the command still running; the next close
// (or the destructor) gives it the timeout to finish and then ends it.
class DeviceSink : public ByteSink {
 public:
  // `fd` must be open for writing and non-blocking. `commandProcess` is the
  // process id of the printer command reading from it, or -1.
  DeviceSink(FileDescriptor fd, std::chrono::milliseconds timeout,
             int commandProcess = -1);
  ~DeviceSink() override;
  DeviceSink(const DeviceSink&) = delete;
  DeviceSink& operator=(const DeviceSink&) = delete;

  void write(std::string_view bytes) override;
  void close() override;
  bool writesEachStatementAtOnce() const override { return true; }

 private:
  // Waits, within the timeout counted from `stalledSince`, until the device
  // may take bytes again; returns whether it said so. Throws when the
  // timeout runs out.
  bool waitUntilWritable(std::chrono::steady_clock::time_point stalledSince,
                         bool pollSaidReady);
  // "Device timeout", or what a printer port reports instead.
  [[noreturn]] void failTimeout();
  [[noreturn]] void failWrite(int errorNumber);
  [[noreturn]] void fail(std::string_view message);
  // Closing while an abort is pending.
  void endAfterAbort();

  FileDescriptor fd_;
  std::chrono::milliseconds timeout_;
  int commandProcess_;
  bool failed_ = false;
};

}  // namespace rollcall
