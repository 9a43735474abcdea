#pragma once

#include <string>

#include "platform/child_process.h"
#include "platform/file_descriptor.h"

namespace rollcall {

// A printer that is a command: `/bin/sh -c command` with the printer's
// bytes on its standard input.
// The input comes last so that it is closed first: the shell, left
// without a sink, sees the end of its input as it is ended.
struct PrinterCommand {
  ChildProcess process;  // the shell
  FileDescriptor input;  // the write end of the command's input, non-blocking
};

// Starts `command` in a process group of its own, so that the operator's
// Ctrl-C goes to this program alone and the command still gets the end of
// its input and finishes with what it has. Throws RunError when it cannot
// be started. The program's only children are its printer command's. A
// run killed outright (SIGKILL) takes the shell with it (PR_SET_PDEATHSIG).
PrinterCommand StartPrinterCommand(const std::string& command);

}  // namespace rollcall
