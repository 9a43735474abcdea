#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rollcall::testing {

struct CommandResult {
  int exitStatus = -1;  // 128 + n when ended by signal n; -1 when it overran
  std::string output;   // standard output and standard error
};

struct CommandOptions {
  std::filesystem::path workingDirectory;
  std::vector<std::pair<std::string, std::string>> environment;  // added
  std::chrono::milliseconds timeout{30000};
};

// Runs `argv` (found on PATH) with standard input from /dev/null and waits
// for it at most `timeout`; a command that overruns is killed with its
// process group. The child dies with the test process.
CommandResult RunCommand(const std::vector<std::string>& argv,
                         const CommandOptions& options = {});

// The full path of `program` on PATH or in the sbin folders; empty when
// there is none.
std::string FindProgram(const std::string& program);

}  // namespace rollcall::testing
