/*
 * Builds the errors for failed host operations. Each builder fills only the HostFailure fields its
 * operation needs, leaves the others at their defaults, and ends in the HostFailure overload,
 * where the RunError is made. Faults found without a host call are first turned into an errno, so
 * they take the same path as real ones.
 */
#include "platform/throw_host_error.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/memory_reserve.h"

namespace rollcall {

RunError HostError(HostFailure failure) {
  RunError error("");
  error.hostFailure = std::move(failure);
  return error;
}

RunError HostError(HostOperation operation, int errorNumber, std::string path) {
  HostFailure failure;
  failure.operation = operation;
  failure.errorNumber = errorNumber;
  failure.path = std::move(path);
  return HostError(std::move(failure));
}

RunError CommandEndError(CommandEnd end) {
  HostFailure failure;
  failure.operation = HostOperation::kEndCommand;
  failure.commandEnd = end;
  return HostError(std::move(failure));
}

RunError PrinterPortError(PrinterPort port) {
  HostFailure failure;
  failure.operation = HostOperation::kWaitPrinter;
  failure.printerPort = port;
  return HostError(std::move(failure));
}

void ThrowHostError(HostOperation operation, int errorNumber,
                    std::string path) {
  // The host ran out of memory: what is left must serve the report.
  if (errorNumber == ENOMEM) ReleaseMemoryReserve();
  throw HostError(operation, errorNumber, std::move(path));
}

int ErrorNumberOf(HostFault fault) {
  switch (fault) {
    case HostFault::kNoDevice:
      return ENODEV;
    case HostFault::kAccessDenied:
      return EACCES;
    case HostFault::kNoSuchFile:
      return ENOENT;
    case HostFault::kIsAFolder:
      return EISDIR;
  }
  // Reached only by a value outside the enumerators; without a default case, a compiler can warn
  // when a new one is left unhandled.
  return EIO;
}

// No fault maps to ENOMEM, so this path never releases the memory reserve.
void ThrowHostError(HostOperation operation, HostFault fault) {
  ThrowHostError(operation, ErrorNumberOf(fault));
}

std::string HostFileMessage(const std::string& path, int errorNumber) {
  // The text strerror returns may be overwritten by a later call, so it is copied into the result
  // at once.
  return path + ": " + std::strerror(errorNumber);
}

std::string HostFileMessage(const std::string& path, HostFault fault) {
  return HostFileMessage(path, ErrorNumberOf(fault));
}

}  // namespace rollcall
