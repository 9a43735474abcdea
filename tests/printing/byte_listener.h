#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rollcall::testing {

// A TCP listener on 127.0.0.1 that stands in for a network printer: it
// takes connections one after another and keeps the bytes of each.
class ByteListener {
 public:
  ByteListener();
  ~ByteListener();
  ByteListener(const ByteListener&) = delete;
  ByteListener& operator=(const ByteListener&) = delete;

  int port() const { return port_; }

  // The bytes of the next connection once its sender has closed it, or
  // nullopt when none ends within `timeout`.
  std::optional<std::string> nextJob(std::chrono::milliseconds timeout);

 private:
  void serve();

  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::string> finished_;
  std::size_t taken_ = 0;
  std::thread thread_;
};

}  // namespace rollcall::testing
