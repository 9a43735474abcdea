/*
 * Opens closed standard descriptors, then returns the export's exit status.
 */
#include "export/export_run.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  rollcall::OpenClosedStandardDescriptors();
  return rollcall::RunExport(argc, argv);
}
