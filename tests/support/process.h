#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rollcall::testing {

// A run of the real program with its output captured.
struct ProcessResult {
  int exitStatus = -1;  // 128 + n when killed by signal n
  std::string output;   // standard output (and standard error)
};

struct ProcessOptions {
  std::filesystem::path workingDirectory;
  std::vector<std::pair<std::string, std::string>> environment;  // added
  // Called with the child's pid once it runs; may send it signals.
  std::function<void(int pid, const std::filesystem::path& outputFile)>
      whileRunning;
};

// Runs `binary` with `arguments`, standard input from /dev/null and
// standard output into a file, and waits for it.
ProcessResult RunProcess(const std::string& binary,
                         const std::vector<std::string>& arguments,
                         const ProcessOptions& options);

// Runs `command` with /bin/sh -c in `dir`, as RunProcess does.
ProcessResult RunShell(const std::filesystem::path& dir,
                       const std::string& command, ProcessOptions options = {});

// Waits until `path` is there, or a minute at most, so a test never hangs.
void WaitForFile(const std::filesystem::path& path);

// Options that send `signal` to the run once its output shows `cue` (or
// after a minute, so a test never hangs).
ProcessOptions SignalOn(const std::string& cue, int signal);

}  // namespace rollcall::testing
