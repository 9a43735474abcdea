#include "export/export_run.h"
#include "platform/export_host.h"
#include "platform/memory_reserve.h"
#include "platform/signal_dispositions.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  rollcall::OpenClosedStandardDescriptors();
  rollcall::IgnoreFileSizeSignal();
  if (!rollcall::HoldMemoryReserve()) {
    rollcall::WriteStandardError("rollcall-export: out of memory\n");
    return 1;
  }
  return rollcall::RunExport(argc, argv);
}
