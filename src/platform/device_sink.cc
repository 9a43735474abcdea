#include "platform/device_sink.h"

#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "platform/abort_signal.h"
#include "platform/run_error.h"
#include "platform/throw_host_error.h"

namespace rollcall {
namespace {

using Clock = std::chrono::steady_clock;

// A write to a pipe whose reader has gone raises SIGPIPE, which would end
// the program before the error could be reported. The signal is held back
// for the write and a SIGPIPE it raised is taken off again, whatever the
// signal's disposition.
ssize_t WriteHoldingSigpipe(int fd, std::string_view bytes) {
  sigset_t pipeSignal;
  ::sigemptyset(&pipeSignal);
  ::sigaddset(&pipeSignal, SIGPIPE);
  sigset_t pending;
  ::sigpending(&pending);
  const bool pendingBefore = ::sigismember(&pending, SIGPIPE) == 1;
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  const int error = errno;
  if (written < 0 && error == EPIPE && !pendingBefore) {
    const timespec noWait{0, 0};
    ::sigtimedwait(&pipeSignal, nullptr, &noWait);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

int PollMilliseconds(Clock::duration wait) {
  const auto milliseconds =
      std::chrono::ceil<std::chrono::milliseconds>(wait).count();
  return static_cast<int>(
      std::clamp<decltype(milliseconds)>(milliseconds, 0, 24 * 60 * 60 * 1000));
}

}  // namespace

DeviceSink::DeviceSink(FileDescriptor fd, std::chrono::milliseconds timeout)
    : fd_(std::move(fd)), timeout_(timeout) {}

void DeviceSink::write(std::string_view bytes) {
  if (!writeUnlessReaderGone(bytes)) failWrite(EPIPE);
}

bool DeviceSink::writeUnlessReaderGone(std::string_view bytes) {
  if (!fd_.isOpen()) failWrite(EBADF);
  std::optional<Clock::time_point> stalledSince;
  bool pollSaidReady = false;
  while (!bytes.empty()) {
    const ssize_t written = WriteHoldingSigpipe(fd_.get(), bytes);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      stalledSince.reset();
      pollSaidReady = false;
      continue;
    }
    if (written == 0) failWrite(0);  // refused without a reason
    if (errno == EINTR) {
      LookForAbort();
      continue;
    }
    if (errno == EPIPE) return false;
    if (errno != EAGAIN && errno != EWOULDBLOCK) failWrite(errno);
    if (!stalledSince) stalledSince = Clock::now();
    pollSaidReady = waitUntilWritable(*stalledSince, pollSaidReady);
  }
  return true;
}

bool DeviceSink::waitUntilWritable(Clock::time_point stalledSince,
                                   bool pollSaidReady) {
  const Clock::duration left = timeout_ - (Clock::now() - stalledSince);
  if (left <= Clock::duration::zero()) failTimeout();
  int ready;
  if (pollSaidReady) {
    // The device said it would take bytes and then refused them: it cannot
    // be polled (the parallel-port driver cannot), so it is tried again
    // after a short pause instead.
    ready = ::poll(nullptr, 0, std::min(10, PollMilliseconds(left)));
    if (ready == 0) return true;
  } else {
    pollfd device{fd_.get(), POLLOUT, 0};
    ready = ::poll(&device, 1, PollMilliseconds(left));
    if (ready == 0) failTimeout();
  }
  if (ready < 0) {
    if (errno != EINTR) failWrite(errno);
    LookForAbort();
    return false;
  }
  return true;
}

PrinterPort PrinterPortOf(int status) {
  if ((status & LP_POUTPA) != 0) return PrinterPort::kOutOfPaper;
  if ((status & LP_PSELECD) == 0) return PrinterPort::kOffLine;
  // The error line is low.
  if ((status & LP_PERRORP) == 0) return PrinterPort::kFault;
  return PrinterPort::kBusy;
}

void DeviceSink::failTimeout() {
  // A parallel-port printer tells why it stopped: paper out, off line.
  int status = 0;
  if (::ioctl(fd_.get(), LPGETSTATUS, &status) == 0) {
    fail(PrinterPortError(PrinterPortOf(status)));
  }
  failWrite(ETIMEDOUT);
}

void DeviceSink::failWrite(int errorNumber) {
  fail(HostError(HostOperation::kWriteDevice, errorNumber));
}

void DeviceSink::fail(const RunError& error) {
  failed_ = true;
  throw error;
}

void DeviceSink::close() {
  const int closeError = fd_.close();
  if (closeError != 0 && !failed_) failWrite(closeError);
}

}  // namespace rollcall
