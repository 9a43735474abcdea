#pragma once

// What every fault sweep needs: runs of a real program with the preloaded
// library (fail_call.c) failing one call, the state of folders before and
// after, and many runs at once.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rollcall::faults {

// A fault: the errno the call fails with, or kShort for a call cut short.
constexpr int kShort = -1;

// The messages of the host error table that fit a fault. A call cut
// short, or interrupted, must never end the run: the program finishes it
// or tries it again.
std::set<std::string> FittingMessages(int fault);

// A function a sweep fails, with the faults that fit it.
struct Fault {
  std::string function;
  std::vector<int> faults;
};

// One run with a fault: the `call`-th call of `function` fails with `fault`.
struct FaultCase {
  std::string function;
  int fault;
  long call;

  // "function-fault-call", a name for the run's folder.
  std::string name() const;
  // The settings that make the preloaded library fail this call and write
  // its hit file at `hit`.
  std::vector<std::pair<std::string, std::string>> settings(
      const std::filesystem::path& hit) const;
};

// A program run with the library preloaded, without a shell (posix_spawn,
// as the sweeps start runs from several threads at once). Standard input
// is /dev/null.
struct Spawn {
  std::string binary;
  std::vector<std::string> arguments;  // after the program's name
  std::filesystem::path workingDirectory;
  std::filesystem::path standardOutput;
  std::filesystem::path standardError;  // empty: with standard output
  std::vector<std::pair<std::string, std::string>> environment;  // added
  bool preloaded = true;  // false: a helper of the test, run as it is
};

struct SpawnResult {
  int exitStatus = -1;  // 128 + n when killed by signal n
  bool hung = false;    // ended after 30 seconds
};

SpawnResult RunPreloaded(const Spawn& spawn);

// The processes whose command line names the folder `marker` or a path in
// it, by pid. A folder whose name merely begins with it ("…/open-EIO-12"
// for "…/open-EIO-1", a case the sweep runs at the same time) is another.
std::vector<std::string> ProcessesMarked(const std::string& marker);

// Every name under `dir` but `skipped` (names relative to `dir`) with, for
// the regular files, their bytes, times and mode: what a run must leave as
// it was.
std::map<std::string, std::string> FolderState(
    const std::filesystem::path& dir, const std::set<std::string>& skipped);

// The calls of each function the library counted ("function count" lines).
std::map<std::string, long> ReadCounts(const std::filesystem::path& file);

// The hit file the library writes when it makes the fault.
struct Hit {
  std::string function;  // with " in opendir" when made inside that one
  std::string path;      // the file the call was made on, or empty
};
Hit ReadHit(const std::filesystem::path& file);

// Runs `check` for every case on several threads; `check` returns what
// went wrong in its run, empty when nothing did. Returns those texts,
// sorted.
std::vector<std::string> CheckCases(
    const std::vector<FaultCase>& cases,
    const std::function<std::string(const FaultCase&)>& check);

// Fails the test with the first of `failures` (and their number), after
// saying how many runs there were.
void ReportFailures(std::size_t runs, const std::vector<std::string>& failures);

}  // namespace rollcall::faults
