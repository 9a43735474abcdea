#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/host_failure.h"
#include "platform/run_error.h"

namespace rollcall {

// The program's message for host error `errorNumber` (an errno value) met
// during `operation`. This is the one place where host errors become
// messages.
std::string_view HostErrorMessage(HostOperation operation, int errorNumber);

// The RunError with HostErrorMessage(operation, errorNumber), carrying the
// failure as the host reported it, on `path` when it names one.
RunError HostError(HostOperation operation, int errorNumber,
                   std::string path = {});

// Throws HostError(operation, errorNumber, path). Out of memory, it first
// gives back the memory kept for the report.
[[noreturn]] void ThrowHostError(HostOperation operation, int errorNumber,
                                 std::string path = {});

// The faults that the DOS rules meet by themselves, before any host call,
// reported as the host's own error of that kind would be.
enum class HostFault {
  kNoDevice,      // a device this host has not
  kAccessDenied,  // a device where a board file was to be read
  kNoSuchFile,    // a name that leads nowhere
  kIsAFolder,     // a folder where a file was to be
};
[[noreturn]] void ThrowHostError(HostOperation operation, HostFault fault);
std::string_view HostErrorMessage(HostOperation operation, HostFault fault);

// "PATH: " followed by the host's own text for `errorNumber` or `fault`.
std::string HostFileMessage(const std::string& path, int errorNumber);
std::string HostFileMessage(const std::string& path, HostFault fault);

// How a printer command ended: `signal` is the signal that killed it, or 0
// when it exited with `exitCode`.
struct CommandEnd {
  int exitCode = 0;
  int signal = 0;
};

// The message for a printer command that ended so; nullopt when it ended
// well (exit code 0).
std::optional<std::string_view> CommandEndMessage(CommandEnd end);

// The message for a parallel-port printer that stopped taking bytes, from
// the port's status byte (busy, paper out, selected, error bits as the port
// reports them).
std::string_view PrinterStatusMessage(int status);

}  // namespace rollcall
