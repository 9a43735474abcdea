/*
 * Prepares the process, then passes the arguments to the export run, whose result is the exit
 * status.
 */
#include <algorithm>

#include "export/export_run.h"
#include "platform/environment.h"
#include "platform/memory_reserve.h"
#include "platform/posix_export_host.h"
#include "platform/posix_host_directory.h"
#include "platform/signal_dispositions.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  rollcall::OpenClosedStandardDescriptors();
  rollcall::IgnoreFileSizeSignal();
  rollcall::PosixExportHost host;
  if (!rollcall::HoldMemoryReserve()) {
    host.writeError("rollcall-export: out of memory\n");
    return 1;
  }
  rollcall::PosixHostDirectory files;
  // The program name is skipped; with argc 0, min keeps the start at argv, so the list is empty.
  return rollcall::RunExport({argv + std::min(argc, 1), argv + argc}, files,
                             host, rollcall::ProcessEnvironment);
}
