/*
 * Runs a program on a pseudo-terminal and lets the test type to it, pause its output and look at
 * its terminal. The constructor sets up the terminal, forks, starts the reader thread and delivers
 * any type-ahead before it releases the child to exec. From then on output_ and the pause state
 * are shared between the reader and the callers under mutex_, and changed_ wakes waitFor and a
 * paused reader. The process's end, the modes and the pending input signal nothing, so they are
 * polled. Once waitExit has reaped the child, exitStatus_ keeps later calls and the destructor
 * from using the pid again.
 */
#include "terminal/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "support/exec_arguments.h"
#include "support/proc_files.h"

namespace rollcall::testing {

namespace {

constexpr unsigned short kRows = 25;
constexpr unsigned short kColumns = 80;

// How often conditions that nothing signals (the process's end, the
// terminal's modes) are looked at.
constexpr std::chrono::milliseconds kPollStep{2};

// Reads errno, so call it straight after the failing call.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void CloseOnExec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }

// In the child, between fork and exec: system calls only, then exec or
// _exit.
[[noreturn]] void StartChild(int slave, int release, const char* directory,
                             const char* inputFile, const char* outputFile,
                             char* const* argv, char* const* envp) {
  char go;
  // Only an interrupted read is repeated; end of file also lets the child go on.
  while (read(release, &go, 1) < 0 && errno == EINTR) {
  }
  // Puts the terminal on descriptors 0, 1 and 2, so the redirections below must come after it or
  // they would be overwritten.
  if (login_tty(slave) != 0) _exit(126);
  if (chdir(directory) != 0) _exit(126);
  // Opened after chdir, so a relative path is taken from the working directory.
  if (inputFile != nullptr) {
    int fd = open(inputFile, O_RDONLY);
    if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) _exit(126);
    close(fd);
  }
  if (outputFile != nullptr) {
    int fd = open(outputFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
    close(fd);
  }
  // A signal mask and ignored signals survive exec; without this reset, what the test process
  // blocks or ignores would change how the program reacts to Ctrl-C.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGTTOU, SIGTTIN}) {
    ::signal(signal, SIG_DFL);
  }
  execve(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

// For example, a program killed by SIGKILL (9) gives 137; a status that is neither an exit nor a
// kill gives -1.
int ExitStatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

PtySession::PtySession(const PtyOptions& options) {
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    Fail("openpty");
  }
  // The program gets the terminal through login_tty's duplicates, which do not carry this flag;
  // the two original descriptors vanish at exec.
  CloseOnExec(master_);
  CloseOnExec(slave_);
  // readAvailable reads until nothing is left while holding mutex_; a blocking read there would
  // stall every caller that needs the lock.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  if (options.adjustModes) {
    termios modes = this->modes();
    options.adjustModes(modes);
    if (tcsetattr(slave_, TCSANOW, &modes) != 0) Fail("tcsetattr");
  }
  // Taken after adjustModes, so the adjusted modes count as the initial ones.
  initialModes_ = modes();

  std::vector<std::string> words{options.binary};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  const ExecArguments argv(std::move(words));
  const ExecArguments envp(EnvironmentWith(options.environment));
  const std::string directory = options.workingDirectory.string();
  const std::string input =
      options.inputFile ? options.inputFile->string() : "";
  const std::string outputFile =
      options.outputFile ? options.outputFile->string() : "";

  // The child waits for the type-ahead to reach the terminal before it
  // starts the program.
  int release[2];
  if (pipe2(release, O_CLOEXEC) != 0) Fail("pipe");
  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    // With its own copy of the write end open, the child would never see end of file if the parent
    // died before releasing it.
    close(release[1]);
    StartChild(slave_, release[0], directory.c_str(),
               options.inputFile ? input.c_str() : nullptr,
               options.outputFile ? outputFile.c_str() : nullptr,
               argv.pointers.data(), envp.pointers.data());
  }
  close(release[0]);
  // Set before the reader thread exists, so no lock is needed.
  pauseAt_ = options.pauseReadingAt;
  reader_ = std::thread([this] { readLoop(); });

  if (!options.typeAhead.empty()) {
    send(options.typeAhead);
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    // In canonical mode an unfinished line counts as 0 bytes, so type-ahead without a line end
    // would use up all of kPatience before the program starts.
    while (pendingInput() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kPollStep);
    }
  }
  const char go = 1;
  while (write(release[1], &go, 1) < 0 && errno == EINTR) {
  }
  close(release[1]);
}

PtySession::~PtySession() {
  // A set exitStatus_ means the child is already reaped and its pid may belong to another process,
  // so it must not be killed.
  if (pid_ > 0 && !exitStatus_) {
    kill(pid_, SIGKILL);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The reader uses master_, so it has to be finished before the descriptors are closed.
  if (reader_.joinable()) reader_.join();
  close(master_);
  close(slave_);
}

void PtySession::readLoop() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !paused_; });
      if (stopping_) return;
    }
    pollfd ready{master_, POLLIN, 0};
    // Bounded, so that a pause or the end is seen soon.
    if (poll(&ready, 1, 20) <= 0) continue;
    std::lock_guard lock(mutex_);
    // Checked again because the lock was free during the poll, when waitExit's own read may have
    // set the pause.
    if (!paused_) readAvailable();
  }
}

void PtySession::readAvailable() {
  char buffer[4096];
  bool got = false;
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      const std::size_t before = output_.size();
      output_.append(buffer, static_cast<std::size_t>(n));
      got = true;
      // The text may straddle two reads, so the search starts its length before the new bytes:
      // with 14 characters and 100 bytes held, at 86. With fewer than 14 held it starts at 0, as
      // the unsigned subtraction would wrap.
      if (!pauseAt_.empty() &&
          output_.find(pauseAt_, before < pauseAt_.size()
                                     ? 0
                                     : before - pauseAt_.size()) !=
              std::string::npos) {
        // Cleared so that the pause happens once; a later appearance of the text does not stop
        // reading again.
        pauseAt_.clear();
        paused_ = true;
        break;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (got) changed_.notify_all();
}

// Searches the whole output so far, so text shown before the call counts at once.
bool PtySession::waitFor(std::string_view text,
                         std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(
      lock, timeout, [&] { return output_.find(text) != std::string::npos; });
}

std::string PtySession::output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes; the rest is sent in the next round, and a full
    // terminal (EAGAIN) is tried again.
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      Fail("write to the terminal");
    }
  }
}

void PtySession::resumeReading() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  changed_.notify_all();
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds timeout) {
  // A program blocked on a full terminal could never exit while reading is paused.
  resumeReading();
  if (exitStatus_) return exitStatus_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exitStatus_ = ExitStatusOf(status);
      break;
    }
    if (done < 0 && errno != EINTR) Fail("waitpid");
    // Checked after waitpid, so a timeout of 0 still looks once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollStep);
  }
  // The terminal stays open on this side, so what the program wrote last is
  // still there to be read, and a read that finds nothing says so at once.
  std::lock_guard lock(mutex_);
  readAvailable();
  return exitStatus_;
}

bool PtySession::waitUntilBlocked(std::chrono::milliseconds timeout) {
  const std::string statPath = "/proc/" + std::to_string(pid_) + "/stat";
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    const std::optional<std::string> stat = testing::ReadProcFile(statPath);
    if (!stat) return false;  // it has ended
    const std::string line = stat->substr(0, stat->find('\n'));
    // The last parenthesis, because the name may contain one: in "12 (a) b) S" it is at 8 and the
    // state at 10.
    std::size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() &&
        line[close + 2] == 'S') {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

termios PtySession::modes() const {
  termios modes{};
  if (tcgetattr(slave_, &modes) != 0) Fail("tcgetattr");
  return modes;
}

bool PtySession::waitForModes(
    const std::function<bool(const termios&)>& predicate,
    std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!predicate(modes())) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

// An unfinished line in canonical mode counts as nothing pending, so this returns true at once for
// it.
bool PtySession::waitForInputTaken(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pendingInput() != 0) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

int PtySession::pendingInput() const {
  int count = 0;
  if (ioctl(slave_, FIONREAD, &count) != 0) Fail("FIONREAD");
  return count;
}

// Takes the bytes out of the terminal, so a second call does not return them again. O_NOCTTY keeps
// the terminal from becoming the test process's controlling terminal.
std::string PtySession::takeInput() {
  // A reader of its own that does not block, leaving the program's open
  // file description as it was.
  int reader = open(ptsname(master_), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (reader < 0) Fail("open the terminal");
  std::string input;
  char buffer[256];
  for (;;) {
    // In canonical mode one read takes one line.
    ssize_t n = read(reader, buffer, sizeof buffer);
    if (n > 0) {
      input.append(buffer, static_cast<std::size_t>(n));
    } else if (!(n < 0 && errno == EINTR)) {
      break;
    }
  }
  close(reader);
  return input;
}

}  // namespace rollcall::testing
