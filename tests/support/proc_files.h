#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rollcall::testing {

// The text of a file under /proc, or nothing once the process it tells of
// has gone: a process may end at any moment, and its files then vanish or
// fail the read half-way (ESRCH), which counts as gone, never as an error.
std::optional<std::string> ReadProcFile(const std::filesystem::path& path);

// The ids of the processes there are now; one that ends during the listing
// may be in it or not.
std::vector<int> ProcessIds();

// The processes whose command line, its words joined by spaces, holds
// `marker`, each as "PID: COMMAND LINE".
std::vector<std::string> ProcessesMarked(const std::string& marker);

}  // namespace rollcall::testing
