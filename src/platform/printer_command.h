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
// be started.
PrinterCommand StartPrinterCommand(const std::string& command);

// Waits for the command to end and collects it. Gives up, returning
// nullopt, when `limit` passes first (no limit when absent) or when an abort
// is pending; the command is then still running and must be ended.
std::optional<CommandEnd> WaitForCommand(
    int process, std::optional<std::chrono::milliseconds> limit);

// How long a command that is told to end may take before it is killed.
inline constexpr std::chrono::milliseconds kCommandGrace{500};

// Ends the command and everything it started in its process group: lets it
// finish on its own for `patience` (an abort does not cut this short),
// then sends the group SIGTERM, and SIGKILL after kCommandGrace; collects
// it. No part of it outlives this call but what left the group.
void EndCommand(int process, std::chrono::milliseconds patience);

}  // namespace rollcall
