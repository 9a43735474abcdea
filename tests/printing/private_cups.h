#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "printing/bounded_command.h"

namespace rollcall::testing {

// A CUPS scheduler of the test's own: configuration, spool, logs and the
// socket that clients reach it on all in `folder`, no TCP port. Started by
// the constructor, stopped by the destructor, which also ends every filter
// or backend that it left behind.
class PrivateCups {
 public:
  explicit PrivateCups(const std::filesystem::path& folder);
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Empty when the scheduler runs; otherwise what went wrong.
  const std::string& failure() const { return failure_; }

  // CUPS_SERVER for the clients (lpadmin, lpr, lpstat).
  std::pair<std::string, std::string> serverSetting() const {
    return {"CUPS_SERVER", socket_.string()};
  }

  // Runs a CUPS client program against this scheduler.
  CommandResult client(std::vector<std::string> argv) const;

  // Waits until `queue` has no job left that is not completed; false when
  // it still has one after `seconds`.
  bool waitForQueue(const std::string& queue, int seconds) const;

  // The scheduler's error log, for a failing test to show.
  std::string errorLog() const;

 private:
  void stop();

  std::filesystem::path folder_;
  std::filesystem::path socket_;
  int pid_ = -1;
  std::string failure_;
};

// The programs the spooler tests need, with the Debian packages that hold
// them, that are not installed; empty when all are.
std::string MissingSpoolerPrograms();

}  // namespace rollcall::testing
