/*
 * Runs child processes for tests with fork and execve, sending their output through a temporary
 * file. RunShell() is a thin layer over RunProcess(), and SignalOn() supplies the callback that
 * RunProcess() calls between starting the child and waiting for it. That callback polls the same
 * output file for its cue.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#include "support/exec_arguments.h"

namespace rollcall::testing {

ProcessResult RunProcess(const std::string& binary,
                         const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
  std::random_device random;
  const std::string outputFile =
      (std::filesystem::temp_directory_path() /
       ("rollcall-output-" + std::to_string(random())))
          .string();
  // The argument and environment arrays are built before fork, because allocating memory in the
  // child is not async-signal-safe.
  std::vector<std::string> words{binary};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const ExecArguments argv(std::move(words));
  const ExecArguments envp(EnvironmentWith(options.environment));
  const std::string directory = options.workingDirectory.string();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    int in = open("/dev/null", O_RDONLY);
    int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 marks a failed setup and 127 a failed exec, though a program may return either number
    // itself.
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    // Both descriptors share one file offset, so output and error text follow each other without
    // overwriting.
    dup2(out, 2);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    execve(argv.pointers[0], argv.pointers.data(), envp.pointers.data());
    _exit(127);
  }
  // Called before waitpid, so the pid still belongs to this child even if it has already ended.
  // The wait starts only when the callback returns.
  if (options.whileRunning) options.whileRunning(pid, outputFile);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  ProcessResult result;
  // A child killed by SIGTERM, signal 15, gives 128 + 15 = 143, as a shell reports it.
  result.exitStatus =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(outputFile, std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(outputFile);
  return result;
}

ProcessResult RunShell(const std::filesystem::path& dir,
                       const std::string& command, ProcessOptions options) {
  // Replaces any working directory the caller set in the options.
  options.workingDirectory = dir;
  return RunProcess("/bin/sh", {"-c", command}, options);
}

// Returns in the same way whether the file appeared or time ran out, so a caller that needs the
// file must check for it.
void WaitForFile(const std::filesystem::path& path) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(path) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ProcessOptions SignalOn(const std::string& cue, int signal) {
  ProcessOptions options;
  options.whileRunning = [cue, signal](int pid,
                                       const std::filesystem::path& output) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      // Reopened and read whole each time, so a cue written in two pieces is still found. A file
      // the child has not created yet reads as empty.
      std::ifstream file(output, std::ios::binary);
      const std::string shown((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
      if (shown.find(cue) != std::string::npos ||
          std::chrono::steady_clock::now() >= deadline) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, signal);
  };
  return options;
}

}  // namespace rollcall::testing
