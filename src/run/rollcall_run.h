#pragma once

#include <string>
#include <vector>

#include "dos/file_system.h"
#include "platform/console_device.h"
#include "platform/environment.h"

namespace rollcall {

// The whole run of the program, from the command line to the exit status:
// reads the board in the current directory, prints the listing, and ends
// normally (0), through the fatal-error report (1), the Ctrl-C abort (130)
// or SIGTERM / SIGHUP (128 + signal). Never calls exit().
//
// `arguments` are the words after the program's name; `environment` gives
// the settings (ROLLCALL_CHARSET, ...).
int RunRollcall(const std::vector<std::string>& arguments,
                FileSystem& fileSystem, ConsoleDevice& console,
                const EnvironmentLookup& environment);

// For a program that could not get memory before the run could start:
// writes the fatal-error report "Out of memory" to `output` without taking
// memory, and returns the exit status of a fatal error.
int EndWithoutMemory(ByteSink& output) noexcept;

}  // namespace rollcall
