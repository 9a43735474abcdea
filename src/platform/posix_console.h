#pragma once

#include <memory>
#include <optional>

#include "platform/console_device.h"
#include "platform/output_gate.h"
#include "platform/signal_dispositions.h"
#include "platform/terminal_modes.h"

namespace rollcall {

// The console of this process: keys from standard input (or the terminal
// given), output to standard output. The abort keys are the terminal's
// interrupt character and the termination signals: SIGINT stands for all
// three abort keys, since the terminal sends Ctrl-C, Ctrl-Shift-C and Ctrl-C
// with Caps Lock as the same byte.
//
// Output goes to the sink the console is given, which the program gathers
// (see GatheringSink): on a terminal each statement that ends its line is
// written as it ends and the counters redrawn in place at most once a
// screen frame; redirected to a file or a pipe, into writes of a few KB.
// The run flushes it at every ending and before every wait. Without one,
// each write goes to standard output as it comes.
//
// Not copyable; one per process, since signal dispositions are the
// process's. The dispositions found when the keys were armed are put back
// when the console goes.
class PosixConsole : public ConsoleDevice {
 public:
  PosixConsole();
  // Keys are read from `inputFd`, which the console does not own or close.
  explicit PosixConsole(int inputFd);
  // Output goes to `output`, which stands for standard output and must
  // outlive the console, and reaches standard output through `held`, which
  // the run releases or discards once it knows whether standard output is
  // one of the board's files; keys are read from standard input.
  PosixConsole(ByteSink& output, OutputGate& held);
  ~PosixConsole() override;
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  ByteSink& output() override;
  std::string writeText(std::string_view text) override;
  void writeDiagnostic(std::string_view line) override;
  void releaseOutput() override {
    if (held_ != nullptr) held_->release();
  }
  void discardOutput() override {
    if (held_ != nullptr) held_->discard();
  }
  bool outputIsTerminal() const override { return outputIsTerminal_; }
  bool inputIsTerminal() const override { return inputIsTerminal_; }

  // Handlers for SIGINT, SIGTERM, SIGHUP and every other signal that would
  // end the process (EndingSignals) that only mark the abort; they
  // do not restart system calls, so a blocking read or write returns at
  // once with the abort pending. SIGPIPE is ignored: a closed pipe on
  // standard output is a dropped write, not the end of the run.
  void armAbortKeys() override;

  // From here to the end of the key wait, SIGINT and Ctrl-C end nothing,
  // the other ending signals end the wait, and typed keys are not shown; for a
  // wait that is not under way yet, as its prompt is shown.
  void prepareKeyWait() override;

  // REQUIRES: the input is a terminal. Returns at once if its modes cannot
  // be read. Also ends when the terminal goes away. An escape sequence or a
  // UTF-8 character is taken whole, as far as it comes within a few tens of
  // milliseconds. Signal handlers and modes are put back as they were when
  // the wait was prepared.
  void waitForKey() override;

 private:
  PosixConsole(int inputFd, std::unique_ptr<ByteSink> standardOutput);
  void readOneStroke();
  void endKeyWait();

  int inputFd_;
  // Standard output, when the console was given no sink.
  std::unique_ptr<ByteSink> standardOutput_;
  // What output() gives.
  ByteSink* output_;
  // Where standard output's bytes wait until the run knows they may go
  // there; none when the console was given no sink.
  OutputGate* held_ = nullptr;
  bool outputIsTerminal_;
  bool inputIsTerminal_;
  // What arming the abort keys found, saved the first time only and put
  // back when the console goes: the signals' dispositions, then the
  // terminal's modes from before echo was turned off.
  std::optional<SavedTerminalModes> armedModes_;
  std::optional<SavedSignalDispositions> armedSignals_;
  std::optional<SavedSignalDispositions> armedPipeSignal_;
  // What the key wait changed, from the prompt to the key, put back when
  // the wait ends: the terminal's modes, then the signals' handlers.
  std::optional<SavedSignalDispositions> keyWaitSignals_;
  std::optional<SavedTerminalModes> keyWaitModes_;
};

}  // namespace rollcall
