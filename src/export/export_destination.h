#pragma once

#include <memory>
#include <string>

#include "dos/board_file_guard.h"
#include "platform/export_host.h"

namespace rollcall {

// What messages call standard output.
inline constexpr const char* kStandardOutputName = "standard output";

// The export's output on `host` as the command line names it: standard
// output for "-", else the file `output`. Never one of the board's files that
// `guard` holds, by any name, link or descriptor, nor a name that the board
// would find as one of them: refused as "NAME: Permission denied (a board
// file)", nothing created.
std::unique_ptr<ExportSink> OpenExportOutput(ExportHost& host,
                                             const std::string& output,
                                             const BoardFileGuard& guard);

}  // namespace rollcall
