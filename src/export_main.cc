#include <string>
#include <vector>

#include "export/export_run.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  rollcall::OpenClosedStandardDescriptors();
  return rollcall::RunExport(std::vector<std::string>(argv + 1, argv + argc));
}
