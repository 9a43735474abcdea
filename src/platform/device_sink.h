#pragma once

#include <chrono>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/file_descriptor.h"
#include "platform/host_failure.h"
#include "platform/run_error.h"

namespace rollcall {

// What a parallel-port printer's status byte (busy, paper out, selected,
// error bits as the port reports them) tells of why it stopped.
PrinterPort PrinterPortOf(int status);

// The printer, or another character device or pipe, written without
// buffering: each write is passed on at once. A device that stops taking
// bytes is waited for `timeout` at most, then the write fails with "Device
// timeout", so that a stalled printer cannot hold the run for ever. A
// printer command's input is one too (PrinterCommandSink).
class DeviceSink : public ByteSink {
 public:
  // `fd` must be open for writing and non-blocking.
  DeviceSink(FileDescriptor fd, std::chrono::milliseconds timeout);
  ~DeviceSink() override = default;
  DeviceSink(const DeviceSink&) = delete;
  DeviceSink& operator=(const DeviceSink&) = delete;

  void write(std::string_view bytes) override;
  void close() override;
  bool writesEachStatementAtOnce() const override { return true; }

  // As write(), but a reader that has gone (a broken pipe) returns false
  // instead of failing, for an owner that knows the reader and can tell
  // why it went. The sink has not failed then.
  bool writeUnlessReaderGone(std::string_view bytes);
  // Closes the device without reporting; returns the errno of a failed
  // close, or 0.
  int closeQuietly() { return fd_.close(); }
  // Whether a write or the close has failed and been reported.
  bool failed() const { return failed_; }

 private:
  // Waits, within the timeout counted from `stalledSince`, until the device
  // may take bytes again; returns whether it said so. Throws when the
  // timeout runs out.
  bool waitUntilWritable(std::chrono::steady_clock::time_point stalledSince,
                         bool pollSaidReady);
  // "Device timeout", or what a printer port reports instead.
  [[noreturn]] void failTimeout();
  [[noreturn]] void failWrite(int errorNumber);
  [[noreturn]] void fail(const RunError& error);

  FileDescriptor fd_;
  std::chrono::milliseconds timeout_;
  bool failed_ = false;
};

}  // namespace rollcall
