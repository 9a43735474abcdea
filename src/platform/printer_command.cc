#include "platform/printer_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace rollcall {
namespace {

using Clock = std::chrono::steady_clock;

// Waits up to `limit` for the process to end, without collecting it: while
// it is not collected its id stays its own, so its group can still be
// signalled safely.
bool EndsWithin(int process, std::chrono::milliseconds limit) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    siginfo_t info{};
    const int result = ::waitid(P_PID, static_cast<id_t>(process), &info,
                                WEXITED | WNOHANG | WNOWAIT);
    if (result != 0 && errno != EINTR) return true;  // nothing to wait for
    if (result == 0 && info.si_pid == process) return true;
    if (Clock::now() - start >= limit) return false;
    ::poll(nullptr, 0, 5);
  }
}

}  // namespace

PrinterCommand StartPrinterCommand(const std::string& command) {
  int ends[2];
  // Close-on-exec for both ends: a command that held the write end itself
  // would never see the end of its input.
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    ThrowHostError(HostOperation::kStartCommand, errno);
  }
  FileDescriptor readEnd(ends[0]);
  FileDescriptor writeEnd(ends[1]);
  const pid_t process = ::fork();
  if (process < 0) ThrowHostError(HostOperation::kStartCommand, errno);
  if (process == 0) {
    // Only async-signal-safe calls from here to exec.
    ::setpgid(0, 0);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    if (::dup2(readEnd.get(), STDIN_FILENO) < 0) ::_exit(127);
    ::execl("/bin/sh", "sh", "-c", command.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Set here as well, so that the group exists before it may be signalled.
  ::setpgid(process, process);
  readEnd.close();
  ::fcntl(writeEnd.get(), F_SETFL,
          ::fcntl(writeEnd.get(), F_GETFL) | O_NONBLOCK);
  return {std::move(writeEnd), static_cast<int>(process)};
}

std::optional<CommandEnd> WaitForCommand(
    int process, std::optional<std::chrono::milliseconds> limit) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(process, &status, WNOHANG);
    if (ended == process) {
      if (WIFSIGNALED(status)) return CommandEnd{0, WTERMSIG(status)};
      return CommandEnd{WEXITSTATUS(status), 0};
    }
    // Someone else collected it: nothing is known against it.
    if (ended < 0 && errno == ECHILD) return CommandEnd{};
    if (gPendingAbort.load(std::memory_order_relaxed) != 0) return std::nullopt;
    if (limit && Clock::now() - start >= *limit) return std::nullopt;
    // A short sleep that a signal cuts short, unlike a blocking waitpid
    // under SA_RESTART.
    ::poll(nullptr, 0, 5);
  }
}

void EndCommand(int process, std::chrono::milliseconds patience) {
  if (!EndsWithin(process, patience)) {
    ::kill(-process, SIGTERM);
    EndsWithin(process, kCommandGrace);
  }
  // What is left of the group, the shell's own children among them.
  ::kill(-process, SIGKILL);
  ::kill(process, SIGKILL);
  int status = 0;
  while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace rollcall
