// The export's progress line on a terminal: the export's standard error is
// the terminal, its output a pipe that the test holds full, so that the
// export has certainly run more than a second before it goes on.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board/board_builder.h"
#include "terminal/pty_session.h"
#include "terminal/terminal_run.h"
#include "terminal/terminal_screen.h"

namespace rollcall {
namespace {

using testing::PtyOptions;
using testing::PtySession;

constexpr int kUsers = 40000;

class ExportProgressTest : public testing::TerminalRunTest {};

TEST_F(ExportProgressTest, ALongExportShowsItsCountInPlaceAndErasesIt) {
  std::vector<board::RecordBuilder> users;
  for (int i = 0; i < kUsers; ++i) {
    users.push_back(board::RecordBuilder()
                        .userName("Member" + std::to_string(i) + " Longname")
                        .address("A long address line of thirty")
                        .phone("555-0100"));
  }
  board::WriteBoard(path("board"), users);
  ASSERT_EQ(::mkfifo(path("rows").c_str(), 0600), 0);
  // Open first, so that the export's opening of its output finds a reader.
  const int rows = ::open(path("rows").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(rows, 0);

  PtyOptions options;
  options.binary = EXPORT_BINARY;
  options.arguments = {"-b", "board"};
  options.workingDirectory = path(".");
  options.outputFile = path("rows");
  PtySession session(options);

  // The first rows are there: the export has begun them. Bytes of many
  // thousand rows fill any pipe, so at its later counts the export has
  // waited for the rows to be taken, which happens only after this pause.
  pollfd ready = {rows, POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, static_cast<int>(testing::kPatience.count())), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_EQ(::fcntl(rows, F_SETFL, 0), 0);
  std::size_t taken = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(rows, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    ASSERT_GE(got, 0);
    if (got == 0) break;
    taken += static_cast<std::size_t>(got);
  }
  ::close(rows);
  EXPECT_EQ(session.waitExit(), 0);
  EXPECT_GT(taken, static_cast<std::size_t>(kUsers) * 50);

  const std::string output = session.output();
  const std::string counted = "rollcall-export: 36864 of 40000 records";
  EXPECT_NE(output.find("\r" + counted), std::string::npos) << output;
  // The last phase is named once every row is out; the line is written
  // over in place, and blanked at the end.
  const std::string last = "rollcall-export: 40000 records written, finishing";
  EXPECT_NE(output.find("\r" + last), std::string::npos) << output;
  EXPECT_TRUE(output.ends_with("\r" + std::string(last.size(), ' ') + "\r"))
      << output;
  EXPECT_EQ(output.find('\n'), std::string::npos) << output;
  const testing::TerminalScreen screen(output);
  ASSERT_EQ(screen.rows().size(), 1u);
  EXPECT_EQ(screen.rows().front().find_first_not_of(' '), std::string::npos);
}

}  // namespace
}  // namespace rollcall
