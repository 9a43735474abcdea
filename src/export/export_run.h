#pragma once

#include <span>

#include "platform/environment.h"
#include "platform/export_host.h"
#include "platform/host_directory.h"

namespace rollcall {

// The whole run of rollcall-export over the host's files `files`, its
// services `host` and its settings `environment`, from the words after the
// program's name. Returns the
// exit status: 0 done, 1 a failure (a message on standard error), 2 a bad
// command line, 128 + n after signal n (SIGINT, SIGTERM, SIGHUP). A named
// output file is replaced only when everything succeeded; the board is
// only read.
int RunExport(std::span<const char* const> arguments, HostDirectory& files,
              ExportHost& host, const EnvironmentLookup& environment);

}  // namespace rollcall
