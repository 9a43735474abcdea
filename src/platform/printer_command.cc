#include "platform/printer_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_status.h"
#include "platform/signal_dispositions.h"
#include "platform/throw_host_error.h"

namespace rollcall {

PrinterCommand StartPrinterCommand(const std::string& command) {
  int ends[2];
  // Close-on-exec for both ends: a command that held the write end itself
  // would never see the end of its input.
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    ThrowHostError(HostOperation::kStartCommand, errno);
  }
  FileDescriptor readEnd(ends[0]);
  FileDescriptor writeEnd(ends[1]);
  // Whatever the command starts comes back to this process when its parent
  // ends, even after setsid, so that the close can end it.
  if (const int error = BecomeSubreaper(); error != 0) {
    ThrowHostError(HostOperation::kStartCommand, error);
  }
  const pid_t parent = ::getpid();
  const pid_t process = ::fork();
  if (process < 0) {
    const int error = errno;
    StopBeingSubreaper();
    ThrowHostError(HostOperation::kStartCommand, error);
  }
  if (process == 0) {
    // Only async-signal-safe calls from here to exec.
    // A run killed outright (SIGKILL) takes the shell with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    RestoreFileSizeSignal();
    if (::dup2(readEnd.get(), STDIN_FILENO) < 0) ::_exit(127);
    ::execl("/bin/sh", "sh", "-c", command.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Set here as well, so that the group exists before it may be signalled.
  ::setpgid(process, process);
  ChildProcess shell(static_cast<int>(process));
  readEnd.close();
  try {
    SetNonBlocking(writeEnd.get(), true, HostOperation::kStartCommand);
  } catch (...) {
    writeEnd.close();
    shell.end(std::chrono::milliseconds(0));
    throw;
  }
  return {std::move(shell), std::move(writeEnd)};
}

}  // namespace rollcall
