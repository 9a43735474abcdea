/*
 * Runs a command under a time limit and returns its status with everything it wrote. RunCommand
 * resolves the program and prepares its arguments before the fork; the child sends its output to a
 * temporary file and calls exec. The parent polls until the child ends or the deadline passes,
 * then reads and removes the file.
 */
#include "printing/bounded_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/exec_arguments.h"

namespace rollcall::testing {

std::string FindProgram(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = std::string(path ? path : "") + ":/usr/sbin:/sbin";
  std::stringstream list(folders);
  for (std::string folder; std::getline(list, folder, ':');) {
    // An empty PATH entry is skipped, not taken as the current folder.
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

CommandResult RunCommand(const std::vector<std::string>& argv,
                         const CommandOptions& options) {
  const std::string binary = argv.at(0).find('/') != std::string::npos
                                 ? argv[0]
                                 : FindProgram(argv[0]);
  if (binary.empty()) return {127, argv[0] + ": not found"};
  std::random_device random;
  const auto outputFile = std::filesystem::temp_directory_path() /
                          ("rollcall-command-" + std::to_string(random()));
  // Built before the fork because allocating memory is not async-signal-safe.
  const ExecArguments args(argv);
  const ExecArguments envp(EnvironmentWith(options.environment));
  const std::string directory = options.workingDirectory.string();
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that ended before prctl took effect would send no death signal, so a changed parent
    // id ends the child here.
    if (::getppid() != parent) _exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out =
        ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) _exit(126);
    ::execve(binary.c_str(), args.pointers.data(), envp.pointers.data());
    _exit(127);
  }
  ::setpgid(pid, pid);
  CommandResult result;
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A command ended by SIGKILL, signal 9, gives 128 + 9 = 137.
      result.exitStatus =
          WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    // The negative pid kills the whole group, helpers included. Both processes call setpgid, so
    // the group exists whichever runs first.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // Output written before the kill is still returned.
      result.exitStatus = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(outputFile, std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(outputFile);
  return result;
}

}  // namespace rollcall::testing
