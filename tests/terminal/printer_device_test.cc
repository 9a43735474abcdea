// The printer as a character device: the report sent to a second terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/generated_users.h"
#include "terminal/pty_session.h"
#include "terminal/terminal_run.h"

namespace rollcall {
namespace {

using board::RecordBuilder;
using testing::kBannerReport;
using testing::kPatience;
using testing::PtyOptions;
using testing::PtySession;

// A printer on a serial line: the device side of a pseudo-terminal in raw
// mode, so that no byte is changed on its way, and the other side read by
// the test as the printer would.
class PrinterLine {
 public:
  PrinterLine() {
    if (openpty(&reader_, &device_, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty");
    }
    fcntl(reader_, F_SETFD, FD_CLOEXEC);
    fcntl(device_, F_SETFD, FD_CLOEXEC);
    fcntl(reader_, F_SETFL, fcntl(reader_, F_GETFL) | O_NONBLOCK);
    termios modes;
    tcgetattr(device_, &modes);
    cfmakeraw(&modes);
    tcsetattr(device_, TCSANOW, &modes);
  }
  ~PrinterLine() {
    close(reader_);
    close(device_);
  }
  PrinterLine(const PrinterLine&) = delete;
  PrinterLine& operator=(const PrinterLine&) = delete;

  std::string devicePath() const {
    char name[256];
    return ptsname_r(reader_, name, sizeof name) == 0 ? name : "";
  }

  // Appends what has arrived, waiting up to `timeout` for the first byte.
  void read(std::string& printed, std::chrono::milliseconds timeout) {
    pollfd ready{reader_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return;
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(reader_, buffer, sizeof buffer);
      if (n <= 0) return;
      printed.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int reader_ = -1;
  int device_ = -1;
};

class PrinterDeviceTest : public testing::TerminalRunTest {};

TEST_F(PrinterDeviceTest, ReportArrivesAsItIsWrittenWithThePrintersLineRules) {
  // More records than the console holds counters unread, so that the run
  // can be held in its counter.
  std::vector<RecordBuilder> users =
      board::GeneratedUsers(2000, board::NameOrder::kScattered);
  // A carriage return stays bare in a file; the printer gets a line feed
  // behind it.
  users.push_back(RecordBuilder().userName("Ann\rLee"));
  board::WriteBoard(folder_.path(), users);
  {
    PtySession fileRun(runOptions({"/F:OUT.TXT"}));
    ASSERT_EQ(fileRun.waitExit(), 0);
  }
  std::string expected = board::ReadFile(path("OUT.TXT"));
  const std::size_t carriageReturn = expected.find("User Name: Ann\rLee");
  ASSERT_NE(carriageReturn, std::string::npos);
  expected.insert(carriageReturn + 15, "\n");

  PrinterLine printer;
  PtyOptions options = runOptions({});
  options.environment = {{"ROLLCALL_LPT1", printer.devicePath()}};
  options.pauseReadingAt = "Reading Record";
  PtySession session(options);
  // Held in the record counter, the run has sent the printer its banner
  // lines, each as it was written, and nothing else yet.
  ASSERT_TRUE(session.waitFor("Reading Record"));
  ASSERT_TRUE(session.waitUntilBlocked());
  std::string printed;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (printed.size() < kBannerReport.size() &&
         std::chrono::steady_clock::now() < deadline) {
    printer.read(printed, std::chrono::milliseconds(20));
  }
  printer.read(printed, std::chrono::milliseconds(0));
  EXPECT_EQ(printed, kBannerReport);
  session.resumeReading();

  std::optional<int> status;
  while (!(status = session.waitExit(std::chrono::milliseconds(0))) &&
         std::chrono::steady_clock::now() < deadline) {
    printer.read(printed, std::chrono::milliseconds(20));
  }
  printer.read(printed, std::chrono::milliseconds(0));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(printed.size(), expected.size());
  // Not EXPECT_EQ: a difference would print the whole report twice.
  EXPECT_TRUE(printed == expected)
      << "first difference at byte "
      << std::mismatch(printed.begin(), printed.end(), expected.begin(),
                       expected.end())
                 .first -
             printed.begin();
  // The page header's title line: 75 characters and CR LF.
  EXPECT_NE(printed.find("\f\r\nROLLCALL: Corvane Utility Program" +
                         std::string(36, ' ') + "Page 1\r\n         A "),
            std::string::npos);
  EXPECT_TRUE(printed.ends_with("\f\r\n"));
}

}  // namespace
}  // namespace rollcall
