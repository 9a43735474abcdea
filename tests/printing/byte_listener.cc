/*
 * Accepts loopback connections on a background thread and stores the bytes of each for a test to
 * collect. The constructor listens before it starts the thread, serve() gathers one connection at
 * a time, and nextJob() hands out the finished ones in order. The mutex guards the list shared by
 * the two threads, and the atomic flag ends the serving loops.
 */
#include "printing/byte_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace rollcall::testing {

namespace {

// Waits for `fd` to be readable for a short while, so that the serving
// thread notices when the listener goes.
bool Readable(int fd) {
  // A hang-up also makes poll return above zero, so the read that follows gets to see the end of
  // the stream.
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, 50) > 0;
}

}  // namespace

ByteListener::ByteListener() {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The address holds port 0, so the kernel picks a free port; getsockname then writes the chosen
  // one back into the same struct.
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(socket_, 4) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) !=
          0) {
    ::close(socket_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Started last, so that a throw above leaves no running thread behind.
  thread_ = std::thread([this] { serve(); });
}

ByteListener::~ByteListener() {
  stopping_ = true;
  // Joined before the socket is closed, since serve() uses the descriptor until it returns.
  thread_.join();
  ::close(socket_);
}

void ByteListener::serve() {
  while (!stopping_) {
    if (!Readable(socket_)) continue;
    const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::string bytes;
    char buffer[65536];
    bool ended = false;
    while (!stopping_) {
      if (!Readable(connection)) continue;
      const ssize_t n = ::read(connection, buffer, sizeof buffer);
      if (n <= 0) {
        ended = true;
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(connection);
    // The inner loop stopped because of stopping_, so the partial job is dropped.
    if (!ended) break;
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(bytes));
  }
}

std::optional<std::string> ByteListener::nextJob(
    std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);
      // taken_ counts the jobs handed out; the lock is released before the sleep so that serve()
      // can add more.
      if (finished_.size() > taken_) return finished_[taken_++];
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

}  // namespace rollcall::testing
