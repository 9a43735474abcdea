#pragma once

#include <string>

#include "platform/host_failure.h"
#include "platform/run_error.h"

namespace rollcall {

// The RunError that stands for `failure`. Its text is empty: the layers
// above give it theirs.
RunError HostError(HostFailure failure);
RunError HostError(HostOperation operation, int errorNumber,
                   std::string path = {});
// The printer's command ended so, having failed (kEndCommand).
RunError CommandEndError(CommandEnd end);
// The parallel-port printer took no bytes, its port telling why
// (kWaitPrinter).
RunError PrinterPortError(PrinterPort port);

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
int ErrorNumberOf(HostFault fault);
[[noreturn]] void ThrowHostError(HostOperation operation, HostFault fault);

// "PATH: " followed by the host's own text for `errorNumber` or `fault`.
std::string HostFileMessage(const std::string& path, int errorNumber);
std::string HostFileMessage(const std::string& path, HostFault fault);

}  // namespace rollcall
