#pragma once

#include <map>
#include <optional>
#include <string>

#include "dos/dos_file_system.h"
#include "platform/environment.h"
#include "support/memory_host_directory.h"

namespace rollcall::testing {

// The host's environment settings (ROLLCALL_CHARSET, ...) for a run.
struct MemoryEnvironment {
  std::map<std::string, std::string, std::less<>> values;
  EnvironmentLookup lookup() const {
    return [this](std::string_view name) -> std::optional<std::string> {
      auto found = values.find(name);
      if (found == values.end()) return std::nullopt;
      return found->second;
    };
  }
};

// The program's own file system over a host directory in memory, for the
// tests of the layers above dos/: `files`, `outputs` and `failOpen` are
// the host's (see MemoryHostDirectory), keyed by host path, e.g.
// "pxsysdat.sys", "USERS/pxusers.dat", and the printer "/dev/lp0".
class MemoryFileSystem : public DosFileSystem {
 public:
  explicit MemoryFileSystem(EnvironmentLookup environment = NoSettings)
      : DosFileSystem(host, std::move(environment)) {}

  static std::optional<std::string> NoSettings(std::string_view) {
    return std::nullopt;
  }

  MemoryHostDirectory host;
  decltype(MemoryHostDirectory::files)& files = host.files;
  decltype(MemoryHostDirectory::outputs)& outputs = host.outputs;
  decltype(MemoryHostDirectory::failOpen)& failOpen = host.failOpen;
};

}  // namespace rollcall::testing
