#include <algorithm>

#include "export/export_run.h"
#include "platform/posix_export_host.h"
#include "platform/posix_host_directory.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  rollcall::OpenClosedStandardDescriptors();
  rollcall::PosixHostDirectory files;
  rollcall::PosixExportHost host;
  return rollcall::RunExport({argv + std::min(argc, 1), argv + argc}, files,
                             host);
}
