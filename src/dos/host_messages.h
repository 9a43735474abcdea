#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/host_failure.h"
#include "platform/run_error.h"
#include "platform/throw_host_error.h"

namespace rollcall {

// The program's message for host error `errorNumber` (an errno value) met
// during `operation`. This is the one place where host errors become
// messages.
std::string_view HostErrorMessage(HostOperation operation, int errorNumber);

// The same for a fault the DOS rules meet by themselves.
std::string_view HostErrorMessage(HostOperation operation, HostFault fault);

// The message for a printer command that ended so; nullopt when it ended
// well (exit code 0).
std::optional<std::string_view> CommandEndMessage(CommandEnd end);

// The message for a parallel-port printer that stopped taking bytes, by
// what its port told.
std::string_view PrinterPortMessage(PrinterPort port);

// The message of `error` as the program shows it: the program's message
// for the host's failure it carries, or else its own text.
std::string ProgramMessage(const RunError& error);

}  // namespace rollcall
