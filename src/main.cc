#include <exception>
#include <string>
#include <vector>

#include "dos/dos_file_system.h"
#include "platform/environment.h"
#include "platform/posix_console.h"
#include "platform/posix_host_directory.h"
#include "platform/standard_descriptors.h"
#include "run/rollcall_run.h"

int main(int argc, char** argv) {
  rollcall::OpenClosedStandardDescriptors();
  try {
    rollcall::PosixHostDirectory host;
    rollcall::DosFileSystem fileSystem(host, rollcall::ProcessEnvironment);
    rollcall::PosixConsole console;
    return rollcall::RunRollcall(
        std::vector<std::string>(argv + 1, argv + argc), fileSystem, console,
        rollcall::ProcessEnvironment);
  } catch (const std::exception&) {
    return 1;
  }
}
