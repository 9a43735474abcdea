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
#include "print/gathering_sink.h"
#include "print/held_sink.h"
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
    // Standard output may be one of the board's files, which is known
    // only once the board is read; a terminal never is.
    rollcall::HeldSink held(standardOutput);
    const bool terminal = rollcall::StandardOutputIsTerminal();
    if (terminal) held.release();
    // The console's lines are gathered into fewer writes: on a terminal
    // by the screen's frames, elsewhere by a few KB at a time.
    rollcall::GatheringSink gathered(
        held, terminal ? rollcall::GatheringSink::Delivery::kByTime
                       : rollcall::GatheringSink::Delivery::kWhenFull);
    rollcall::PosixConsole console(gathered, held);
    return rollcall::RunRollcall(
        std::vector<std::string>(argv + 1, argv + argc), fileSystem, console,
        rollcall::ProcessEnvironment);
  } catch (const std::bad_alloc&) {
    return rollcall::EndWithoutMemory(standardOutput);
  } catch (const std::exception&) {
    return 1;
  }
}
