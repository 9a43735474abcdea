#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/host_error.h"

namespace rollcall {

// A printer that is a command: `/bin/sh -c command` with the printer's
// bytes on its standard input.
struct PrinterCommand {
  FileDescriptor input;  // the write end of the command's input, non-blocking
  int process;           // the process id of the shell
};

// Starts `command` in a process group of its own, so that the operator's
// Ctrl-C goes to this program alone and the command still gets the end of
// its input and finishes with what it has. Throws RunError when it cannot
// be started. The program's only children are its printer command's.
PrinterCommand StartPrinterCommand(const std::string& command);

// Waits for the command's shell to end, without collecting it: EndCommand
// does that, and ends what the command left running. Gives up, returning
// nullopt, when `limit` passes first (no limit when absent) or when an abort
// is pending; the command is then still running and must be ended.
std::optional<CommandEnd> WaitForCommand(
    int process, std::optional<std::chrono::milliseconds> limit);

// How long a command that is told to end may take before it is killed.
inline constexpr std::chrono::milliseconds kCommandGrace{500};

// Ends the command and everything it started: lets the shell finish on its
// own for `patience` (an abort does not cut this short), then sends its
// group SIGTERM, and SIGKILL after kCommandGrace; collects it. Every
// process the command left running, whether in its group or not (setsid),
// then gets SIGTERM, and SIGKILL after kCommandGrace, and is collected:
// this process is their subreaper from StartPrinterCommand on, and stops
// being one here. No part of the command outlives this call.
//
// What escapes: when this process is killed outright (SIGKILL), the shell
// is killed with it (PR_SET_PDEATHSIG), but what the shell started in the
// background lives on.
void EndCommand(int process, std::chrono::milliseconds patience);

}  // namespace rollcall
