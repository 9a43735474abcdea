/*
 * Starts a program with chosen calls set to fail and collects what it leaves behind. A fault case
 * becomes environment settings, which RunPreloaded hands to a child process along with the
 * preloaded library. The other functions read the folder, the process list and the library's files
 * around such a run. CheckCases spreads the cases over worker threads, and its sorted texts go on
 * to ReportFailures.
 */
#include "faults/fault_runs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "board/board_builder.h"
#include "support/exec_arguments.h"
#include "support/proc_files.h"

extern char** environ;

namespace rollcall::faults {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fault without a case here, such as EINTR or kShort, yields the empty set. The sweep looks the
// message up in this set, so after such a fault any fatal-error line counts as not fitting.
std::set<std::string> FittingMessages(int fault) {
  switch (fault) {
    case EIO:
      return {"Disk-media error", "Device fault", "Device I/O error"};
    case EMFILE:
    case ENFILE:
      return {"Too many files", "Path/File access error"};
    case EACCES:
    case EPERM:
      // The printer's opening knows only the one message for its faults.
      return {"Path/File access error", "Device unavailable"};
    case ENOSPC:
      return {"Disk full", "Out of paper", "Too many files"};
    case EFBIG:
      // Past the file-size limit.
      return {"Disk full", "Out of paper"};
    case EBADF:
      return {"Path/File access error", "Device I/O error",
              "Device unavailable", "Unprintable error"};
    case ENOMEM:
      return {"Out of memory"};
    case EAGAIN:
      return {"Device unavailable"};
    default:
      return {};
  }
}

// Serves as the folder name in the sweep, so it must differ between cases that run at once. With
// EIO as 5, the third open gives "open-5-3".
std::string FaultCase::name() const {
  return function + "-" + std::to_string(fault) + "-" + std::to_string(call);
}

std::vector<std::pair<std::string, std::string>> FaultCase::settings(
    const fs::path& hit) const {
  // kShort is no errno, so it travels as the word "short" instead of a number.
  return {{"ROLLCALL_FAULT_FUNCTION", function},
          {"ROLLCALL_FAULT_CALL", std::to_string(call)},
          {"ROLLCALL_FAULT_ERRNO",
           fault == kShort ? "short" : std::to_string(fault)},
          {"ROLLCALL_FAULT_HIT", hit.string()}};
}

namespace {

// The environment of the parent with `added` set.
std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& added) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    // Dropped even when `added` does not set them, so that settings of the test's own environment
    // cannot reach the child or stand twice beside the added ones.
    if (name.starts_with("ROLLCALL_") || name == "LD_PRELOAD" ||
        name == "ASAN_OPTIONS" || name == "UBSAN_OPTIONS") {
      continue;
    }
    result.push_back(text);
  }
  for (const auto& [name, value] : added) result.push_back(name + "=" + value);
  return result;
}

}  // namespace

SpawnResult RunPreloaded(const Spawn& spawn) {
  std::vector<std::pair<std::string, std::string>> added = spawn.environment;
  if (spawn.preloaded) {
    added.emplace_back("LD_PRELOAD", ROLLCALL_FAIL_CALL_LIBRARY);
    // The sanitizers' runtime would refuse to come after the library; a
    // report of theirs ends the run with a status of its own.
    added.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0:exitcode=99");
    added.emplace_back("UBSAN_OPTIONS", "exitcode=99");
  }
  // envp and argv are named locals because posix_spawn reads their pointers, which must still be
  // valid at that call.
  const testing::ExecArguments envp(EnvironmentWith(added));
  std::vector<std::string> arguments = {spawn.binary};
  arguments.insert(arguments.end(), spawn.arguments.begin(),
                   spawn.arguments.end());
  const testing::ExecArguments argv(std::move(arguments));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, spawn.standardOutput.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (spawn.standardError.empty()) {
    // The child carries out the actions in the order added, so descriptor 1 is already the output
    // file when it is duplicated, and both streams share one file offset.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, spawn.standardError.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // Added after the opens, so relative output paths are resolved from the parent's working
  // directory, not from the child's.
  posix_spawn_file_actions_addchdir_np(&actions,
                                       spawn.workingDirectory.c_str());
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, spawn.binary.c_str(), &actions, nullptr,
                                  argv.pointers.data(), envp.pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  SpawnResult result;
  // No child exists to wait for; the result keeps its exit status of -1 and is not marked as hung.
  if (spawned != 0) return result;

  // A run that hangs is ended and failed, rather than holding the sweep.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  int status = 0;
  // waitpid returns 0 while the child runs. After the kill the loop goes on until the child is
  // reaped, so no zombie stays behind, and `hung` keeps the signal from being sent twice. Until it
  // is reaped its pid cannot be reused, so the signal cannot hit another process.
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (Clock::now() >= deadline && !result.hung) {
      result.hung = true;
      kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A hung run ended by SIGKILL (9) gives 137, which the sweep reports as neither 0 nor 1.
  result.exitStatus =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::vector<std::string> ProcessesMarked(const std::string& marker) {
  std::vector<std::string> found;
  for (const int pid : testing::ProcessIds()) {
    const std::string name = std::to_string(pid);
    std::optional<std::string> read =
        testing::ReadProcFile("/proc/" + name + "/cmdline");
    if (!read) continue;  // it has ended
    std::string& line = *read;
    // The kernel separates the arguments with NUL bytes; as spaces they also mark the end of a
    // path in the test below.
    std::replace(line.begin(), line.end(), '\0', ' ');
    // The search goes on after a match that fails the test, since a longer name may come before
    // the real one on the same line. One hit is enough, so a process is listed once.
    for (std::size_t at = line.find(marker); at != std::string::npos;
         at = line.find(marker, at + 1)) {
      const std::size_t after = at + marker.size();
      if (after == line.size() || line[after] == '/' || line[after] == ' ') {
        found.push_back(name + ": " + line);
        break;
      }
    }
  }
  return found;
}

// Directories, links and other non-regular entries map to an empty text, so only their presence is
// compared. Skipping a directory's name does not skip what is inside it.
std::map<std::string, std::string> FolderState(
    const fs::path& dir, const std::set<std::string>& skipped) {
  std::map<std::string, std::string> state;
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    if (skipped.count(name) != 0) continue;
    std::string what;
    struct stat status = {};
    // lstat does not follow links, so a link is not recorded as the file it points to.
    if (lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      std::ostringstream times;
      // The change time shows a write even when the same bytes were put back and the modification
      // time was reset.
      times << status.st_mtim.tv_sec << '.' << status.st_mtim.tv_nsec << ' '
            << status.st_ctim.tv_sec << '.' << status.st_ctim.tv_nsec << ' '
            << status.st_mode << ' ';
      what = times.str() + board::ReadFile(entry.path());
    }
    state[name] = what;
  }
  return state;
}

// A missing file gives an empty map, and reading stops at the first pair that does not parse. A
// function listed twice keeps its last count.
std::map<std::string, long> ReadCounts(const fs::path& file) {
  std::map<std::string, long> counts;
  std::ifstream in(file);
  std::string function;
  long count = 0;
  while (in >> function >> count) counts[function] = count;
  return counts;
}

// A missing file or line leaves the matching field empty.
Hit ReadHit(const fs::path& file) {
  std::ifstream in(file);
  Hit hit;
  std::getline(in, hit.function);
  std::getline(in, hit.path);
  return hit;
}

// `check` runs on several threads at once and outside the lock, so it must itself be fit for
// concurrent calls.
std::vector<std::string> CheckCases(
    const std::vector<FaultCase>& cases,
    const std::function<std::string(const FaultCase&)>& check) {
  std::mutex lock;
  std::vector<std::string> failures;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic increment hands each index to one worker only; a worker stops once its index is
    // past the end.
    for (std::size_t i = next++; i < cases.size(); i = next++) {
      std::string failure = check(cases[i]);
      if (failure.empty()) continue;
      std::lock_guard<std::mutex> guard(lock);
      failures.push_back(std::move(failure));
    }
  };
  // hardware_concurrency may return 0, which the clamp raises to 2 threads; 12 processors give 6,
  // and 32 give 8.
  const unsigned threads =
      std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
  // Once all workers are joined, `failures` can be sorted without the lock. Sorting is needed
  // because texts arrive in the order the runs end.
  for (std::thread& worker : workers) worker.join();
  std::sort(failures.begin(), failures.end());
  return failures;
}

void ReportFailures(std::size_t runs,
                    const std::vector<std::string>& failures) {
  std::cout << runs << " runs with a fault\n";
  // At most 40 texts are printed; with 55 failures the last check still states 55. These failures
  // are non-fatal, so the loop carries on after each.
  for (std::size_t i = 0; i < failures.size() && i < 40; ++i) {
    ADD_FAILURE() << failures[i];
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " runs failed";
}

}  // namespace rollcall::faults
