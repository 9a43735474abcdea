#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rollcall::testing {

// Strings that outlive a vector of char* pointing into them, for execve.
// Built before fork: the child of a process with other threads may only
// make async-signal-safe calls, and a malloc there can wait forever on a
// lock that another thread held at the fork (the sanitizers' allocator
// has no fork handler to release it).
struct ExecArguments {
  explicit ExecArguments(std::vector<std::string> texts);
  ExecArguments(const ExecArguments&) = delete;
  ExecArguments& operator=(const ExecArguments&) = delete;

  std::vector<std::string> held;
  std::vector<char*> pointers;  // ends with nullptr
};

// This process's environment with `changes` set over it, as NAME=VALUE.
std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& changes);

}  // namespace rollcall::testing
