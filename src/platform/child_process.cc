#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <utility>

#include "platform/abort_signal.h"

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

// Sends `signal` to every child of this process that the kernel lists. The
// program's only children are the printer command's shell and, once their
// parents have ended, the command's orphans, which this process adopts as
// the subreaper. Only children are signalled: a child's id cannot pass to
// another process before it is collected here. A list that cannot be read
// signals nothing this round; the next round reads it again.
void SignalChildren(int signal) {
  std::array<char, 64> path{};
  constexpr std::string_view kStart = "/proc/self/task/";
  constexpr std::string_view kEnd = "/children";
  char* at = std::copy(kStart.begin(), kStart.end(), path.data());
  at =
      std::to_chars(at, path.data() + path.size() - kEnd.size() - 1, ::getpid())
          .ptr;
  std::copy(kEnd.begin(), kEnd.end(), at);
  const int fd = ::open(path.data(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // Ids separated by spaces; one may span two reads.
  std::array<char, 256> bytes;
  long id = 0;
  for (;;) {
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const char c = bytes[static_cast<std::size_t>(i)];
      if (c >= '0' && c <= '9') {
        id = id * 10 + (c - '0');
      } else {
        if (id > 0) ::kill(static_cast<pid_t>(id), signal);
        id = 0;
      }
    }
  }
  if (id > 0) ::kill(static_cast<pid_t>(id), signal);
  ::close(fd);
}

// Ends every process the child left behind: each gets SIGTERM, and SIGKILL
// once kChildGrace has passed; each is collected. Orphans are adopted as
// their parents end, so the rounds go on until no child is left.
void EndDescendants() {
  const Clock::time_point start = Clock::now();
  int signal = SIGTERM;
  for (;;) {
    int status = 0;
    pid_t ended;
    do {
      ended = ::waitpid(-1, &status, WNOHANG);
    } while (ended > 0 || (ended < 0 && errno == EINTR));
    if (ended < 0) break;  // no child left
    if (signal == SIGTERM && Clock::now() - start >= kChildGrace) {
      signal = SIGKILL;
    }
    SignalChildren(signal);
    ::poll(nullptr, 0, 5);
  }
  StopBeingSubreaper();
}

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : id_(std::exchange(other.id_, std::nullopt)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    end(std::chrono::milliseconds(0));
    id_ = std::exchange(other.id_, std::nullopt);
  }
  return *this;
}

std::optional<CommandEnd> ChildProcess::waitForEnd(
    std::optional<std::chrono::milliseconds> limit) const {
  const int process = *id_;
  const Clock::time_point start = Clock::now();
  for (;;) {
    // Not collected: end() still signals its group by its id.
    siginfo_t info{};
    const int result = ::waitid(P_PID, static_cast<id_t>(process), &info,
                                WEXITED | WNOHANG | WNOWAIT);
    if (result == 0 && info.si_pid == process) {
      if (info.si_code == CLD_EXITED) return CommandEnd{info.si_status, 0};
      return CommandEnd{0, info.si_status};
    }
    // Someone else collected it: nothing is known against it.
    if (result != 0 && errno == ECHILD) return CommandEnd{};
    if (ProcessAbortMark().pending() != 0) return std::nullopt;
    if (limit && Clock::now() - start >= *limit) return std::nullopt;
    // A short sleep that a signal cuts short, unlike a blocking waitpid
    // under SA_RESTART.
    ::poll(nullptr, 0, 5);
  }
}

void ChildProcess::end(std::chrono::milliseconds patience) noexcept {
  if (!id_) return;
  const int process = *std::exchange(id_, std::nullopt);
  if (!EndsWithin(process, patience)) {
    ::kill(-process, SIGTERM);
    if (!EndsWithin(process, kChildGrace)) {
      ::kill(-process, SIGKILL);
      ::kill(process, SIGKILL);
    }
  }
  // The rest of its group, told while the group's id is still the child's.
  ::kill(-process, SIGTERM);
  int status = 0;
  while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
  }
  EndDescendants();
}

int BecomeSubreaper() {
  return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0 ? 0 : errno;
}

void StopBeingSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0); }

}  // namespace rollcall
