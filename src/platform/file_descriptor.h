#pragma once

#include <cerrno>
#include <utility>

#include "platform/abort_signal.h"

namespace rollcall {

// Owns an open file descriptor of the host and closes it when it goes.
// Move-only. Closing here reports nothing; owners that must know whether
// the last bytes arrived close explicitly first.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }

  // Closes the descriptor; returns the errno of a failed close, 0 when it
  // closed cleanly or was not open.
  int close();

 private:
  void reset() { close(); }

  int fd_ = -1;
};

// Runs a system call again while it fails with EINTR, looking for an abort
// before each retry: a pending abort leaves by LookForAbort's exception
// instead of being swallowed by the retry.
template <class Call>
auto RetryInterrupted(Call&& call) -> decltype(call()) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
    LookForAbort();
  }
}

}  // namespace rollcall
