#include "platform/printer_command_sink.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "platform/abort_signal.h"
#include "platform/run_error.h"
#include "platform/throw_host_error.h"

namespace rollcall {
namespace {

bool EndedWell(CommandEnd end) { return end.signal == 0 && end.exitCode == 0; }

}  // namespace

PrinterCommandSink::PrinterCommandSink(PrinterCommand command,
                                       std::chrono::milliseconds timeout)
    : input_(std::move(command.input), timeout),
      command_(std::move(command.process)),
      timeout_(timeout) {}

PrinterCommandSink::~PrinterCommandSink() {
  input_.closeQuietly();
  command_.end(failed() ? std::chrono::milliseconds(0) : timeout_);
}

void PrinterCommandSink::write(std::string_view bytes) {
  if (!input_.writeUnlessReaderGone(bytes)) failReaderGone();
}

void PrinterCommandSink::failReaderGone() {
  if (command_.owned()) {
    input_.closeQuietly();
    if (std::optional<CommandEnd> end = command_.waitForEnd(timeout_)) {
      command_.end(std::chrono::milliseconds(0));
      if (!EndedWell(*end)) {
        fail(CommandEndError(*end));
      }
    }
    // An abort cut the wait short: the run ends as the abort asks, and the
    // command is ended when the sink is closed.
    LookForAbort();
  }
  fail(HostError(HostOperation::kWriteDevice, EPIPE));
}

void PrinterCommandSink::fail(const RunError& error) {
  failed_ = true;
  throw error;
}

void PrinterCommandSink::close() {
  const int closeError = input_.closeQuietly();
  if (!command_.owned()) {
    if (closeError != 0 && !failed()) {
      fail(HostError(HostOperation::kWriteDevice, closeError));
    }
    return;
  }
  if (failed()) {
    // The failure is reported already; a command that stopped taking bytes
    // is not waited for again.
    command_.end(std::chrono::milliseconds(0));
    return;
  }
  // The end of its input lets the command finish; its exit tells whether
  // the bytes reached their place. It gets the printer's timeout to do so;
  // a pending abort ends the wait at once.
  std::optional<CommandEnd> end = command_.waitForEnd(timeout_);
  if (!end) {
    if (ProcessAbortMark().pending() != 0) {
      endAfterAbort();
      return;
    }
    command_.end(std::chrono::milliseconds(0));
    fail(HostError(HostOperation::kWriteDevice, ETIMEDOUT));
  }
  // What it left running in the background is ended too.
  command_.end(std::chrono::milliseconds(0));
  if (!EndedWell(*end)) {
    fail(CommandEndError(*end));
  }
  if (closeError != 0) {
    fail(HostError(HostOperation::kWriteDevice, closeError));
  }
}

void PrinterCommandSink::endAfterAbort() {
  // The run ends as the abort asks, with the command still running; the
  // run closes this sink again once it has shown that it is ending.
  LookForAbort();
  // It has the end of its input, so what was written is printed, unless it
  // takes longer than the timeout; how it ends is not reported.
  command_.end(timeout_);
}

}  // namespace rollcall
