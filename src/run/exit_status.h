#pragma once

namespace rollcall {

// How the program ends, as the shell sees it.
enum ExitStatus : int {
  kExitNormal = 0,
  // The fatal-error report, with or without an error abort before it.
  kExitFatalError = 1,
  // SIGTERM and SIGHUP end with 128 plus the signal's number.
  kExitSignalBase = 128,
  // The Ctrl-C abort.
  kExitInterrupted = 130,
};

}  // namespace rollcall
