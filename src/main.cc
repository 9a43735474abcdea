#include <exception>
#include <string>
#include <vector>

#include "platform/posix_console.h"
#include "platform/posix_file_system.h"
#include "platform/standard_descriptors.h"
#include "run/rollcall_run.h"

int main(int argc, char** argv) {
  rollcall::OpenClosedStandardDescriptors();
  try {
    rollcall::PosixFileSystem fileSystem;
    rollcall::PosixConsole console;
    return rollcall::RunRollcall(
        std::vector<std::string>(argv + 1, argv + argc), fileSystem, console);
  } catch (const std::exception&) {
    return 1;
  }
}
