#include <exception>
#include <new>
#include <string>
#include <vector>

#include "dos/dos_file_system.h"
#include "platform/environment.h"
#include "platform/memory_reserve.h"
#include "platform/posix_console.h"
#include "platform/posix_host_directory.h"
#include "platform/signal_dispositions.h"
#include "platform/standard_descriptors.h"
#include "platform/standard_output_sink.h"
#include "run/rollcall_run.h"

int main(int argc, char** argv) {
  rollcall::OpenClosedStandardDescriptors();
  rollcall::IgnoreFileSizeSignal();
  rollcall::StandardOutputSink standardOutput;
  if (!rollcall::HoldMemoryReserve()) {
    return rollcall::EndWithoutMemory(standardOutput);
  }
  try {
    rollcall::PosixHostDirectory host;
    rollcall::DosFileSystem fileSystem(host, rollcall::ProcessEnvironment);
    rollcall::PosixConsole console;
    return rollcall::RunRollcall(
        std::vector<std::string>(argv + 1, argv + argc), fileSystem, console,
        rollcall::ProcessEnvironment);
  } catch (const std::bad_alloc&) {
    return rollcall::EndWithoutMemory(standardOutput);
  } catch (const std::exception&) {
    return 1;
  }
}
