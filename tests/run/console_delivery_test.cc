// When the console's gathered output reaches the screen: at every ending,
// before the key wait, before any report byte and before the sort.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "platform/abort_signal.h"
#include "print/gathering_sink.h"
#include "run/rollcall_run.h"
#include "support/fake_console.h"
#include "support/memory_file_system.h"

namespace rollcall {
namespace {

const EnvironmentLookup NoSettings = [](std::string_view) {
  return std::optional<std::string>();
};

using testing::FakeConsole;
using testing::MemoryFileSystem;
using testing::MemorySink;

// A console whose output is gathered as a redirected standard output is, or
// as a terminal's is on a clock that stands still; `screen` holds what has
// been delivered.
class GatheringConsole : public FakeConsole {
 public:
  explicit GatheringConsole(
      GatheringSink::Delivery delivery = GatheringSink::Delivery::kWhenFull)
      : gathered_(screen, delivery, [] {
          return std::chrono::steady_clock::time_point(std::chrono::seconds(1));
        }) {}
  ByteSink& output() override { return gathered_; }

  MemorySink screen;

 private:
  GatheringSink gathered_;
};

// What the screen showed at each write of the printer and at its close.
struct PrinterWatch {
  std::vector<std::string> shownAtWrite;
  std::string shownAtClose;
};

class WatchedPrinter : public ByteSink {
 public:
  WatchedPrinter(const MemorySink& screen, PrinterWatch& watch)
      : screen_(screen), watch_(watch) {}
  void write(std::string_view) override {
    watch_.shownAtWrite.push_back(screen_.bytes);
  }
  void close() override { watch_.shownAtClose = screen_.bytes; }

 private:
  const MemorySink& screen_;
  PrinterWatch& watch_;
};

class WatchedPrinterFileSystem : public MemoryFileSystem {
 public:
  explicit WatchedPrinterFileSystem(const MemorySink& screen)
      : screen_(screen) {}
  std::unique_ptr<ByteSink> openPrinter() override {
    return std::make_unique<WatchedPrinter>(screen_, watch);
  }
  PrinterWatch watch;

 private:
  const MemorySink& screen_;
};

std::string Users(int count) {
  return board::UserFile(std::vector<board::RecordBuilder>(
      count, board::RecordBuilder().userName("Ann Lee")));
}

class ConsoleDeliveryTest : public ::testing::Test {
 protected:
  void TearDown() override { ProcessAbortMark().reset(); }
};

TEST_F(ConsoleDeliveryTest, EveryEndingShowsWhatTheConsoleGathered) {
  struct Case {
    const char* ending;
    std::vector<std::string> arguments;
    int abortSignal;
  } cases[] = {
      {"normal", {"/F:OUT"}, 0},
      {"error", {"/F:OUT", "/P:1E39"}, 0},
      {"report file abort", {"/F:BAD"}, 0},
      {"Ctrl-C", {"/F:OUT"}, SIGINT},
      {"SIGTERM", {"/F:OUT"}, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending);
    // The same run on a console that delivers every byte at once.
    MemoryFileSystem plainFiles;
    plainFiles.files["pxusers.dat"] = Users(300);
    plainFiles.failOpen["BAD"] = "Disk full";
    FakeConsole plain;
    plain.onArm = [&] { ProcessAbortMark().mark(c.abortSignal); };
    const int status = RunRollcall(c.arguments, plainFiles, plain, NoSettings);
    ProcessAbortMark().reset();

    MemoryFileSystem files;
    files.files["pxusers.dat"] = Users(300);
    files.failOpen["BAD"] = "Disk full";
    GatheringConsole gathering;
    gathering.onArm = [&] { ProcessAbortMark().mark(c.abortSignal); };
    EXPECT_EQ(RunRollcall(c.arguments, files, gathering, NoSettings), status);
    ProcessAbortMark().reset();
    EXPECT_EQ(gathering.screen.bytes, plain.sink.bytes);
    // Gathered: far fewer writes than statements.
    EXPECT_LT(gathering.screen.writes.size(), 10u);
  }
}

TEST_F(ConsoleDeliveryTest, TerminalShowsEveryLineAsItEndsAndTheCounterWithIt) {
  const std::vector<std::string> argumentLists[] = {{"/F:OUT"},
                                                    {"/BUBBLE", "/F:OUT"}};
  for (const auto& arguments : argumentLists) {
    SCOPED_TRACE(arguments.front());
    MemoryFileSystem plainFiles;
    plainFiles.files["pxusers.dat"] = Users(300);
    FakeConsole plain;
    plain.terminalOutput = true;
    ASSERT_EQ(RunRollcall(arguments, plainFiles, plain, NoSettings), 0);

    MemoryFileSystem files;
    files.files["pxusers.dat"] = Users(300);
    GatheringConsole terminal(GatheringSink::Delivery::kByTime);
    terminal.terminalOutput = true;
    ASSERT_EQ(RunRollcall(arguments, files, terminal, NoSettings), 0);
    EXPECT_EQ(terminal.screen.bytes, plain.sink.bytes);
    // The clock stands still, so after the first counter the others wait
    // for the status line that follows them; every other write is one line.
    std::size_t counters = 0;
    for (const std::string& write : terminal.screen.writes) {
      if (write.starts_with("\rReading Record ")) {
        ++counters;
        // Whole statements, when a full buffer sends them.
        const bool wholeCounter =
            write.ends_with(" ") &&
            std::isdigit(static_cast<unsigned char>(write[write.size() - 2]));
        EXPECT_TRUE(wholeCounter || write.ends_with("Reading Record 300 "
                                                    "Reading Completed\r\n"))
            << write;
      } else if (write.starts_with("\rSort Pass Number")) {
        EXPECT_EQ(write, "\rSort Pass Number 1 ");
      } else {
        EXPECT_TRUE(write.ends_with("\r\n")) << write;
        EXPECT_EQ(write.find("\r\n"), write.size() - 2) << write;
      }
    }
    // 300 counters of about 19 bytes: two writes.
    EXPECT_EQ(counters, 2u);
  }
}

TEST_F(ConsoleDeliveryTest, ScreenIsUpToDateBeforeThePrinterIsWrittenOrClosed) {
  GatheringConsole console;
  WatchedPrinterFileSystem files(console.screen);
  files.files["pxusers.dat"] = Users(3);
  ASSERT_EQ(RunRollcall({}, files, console, NoSettings), 0);
  ASSERT_FALSE(files.watch.shownAtWrite.empty());
  // The banner's report lines follow its console lines.
  const std::string& first = files.watch.shownAtWrite.front();
  EXPECT_NE(first.find("Reading the PXUSERS.DAT file - please wait..."),
            std::string::npos);
  EXPECT_EQ(first, console.screen.bytes.substr(0, first.size()));
  // Closing may wait for the printer: by then the screen shows everything.
  EXPECT_EQ(files.watch.shownAtClose, console.screen.bytes);
}

TEST_F(ConsoleDeliveryTest, PromptIsShownBeforeTheKeyWait) {
  MemoryFileSystem files;
  files.failOpen["/dev/lp0"] = "Device unavailable";
  GatheringConsole console;
  console.terminalInput = true;
  console.terminalOutput = true;
  std::string shownAtWait;
  console.onWait = [&] { shownAtWait = console.screen.bytes; };
  EXPECT_EQ(RunRollcall({}, files, console, NoSettings), 1);
  EXPECT_EQ(console.waits, 1);
  EXPECT_EQ(shownAtWait,
            "\r\nDevice unavailable in ROLLCALL while opening printer "
            "/dev/lp0 (ROLLCALL_LPT1)\r\n\r\nHit any key to return to system");
  EXPECT_EQ(console.screen.bytes, shownAtWait + "\r\n");
}

TEST_F(ConsoleDeliveryTest, TheLinesBeforeEitherSortAreShownBeforeItRuns) {
  struct Case {
    std::vector<std::string> arguments;
    const char* lastLineBefore;
  } cases[] = {
      {{"/BUBBLE", "/F:OUT"}, "Sort Pass Number 1 "},
      {{"/F:OUT"}, "Sort of file begining\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastLineBefore);
    MemoryFileSystem files;
    files.files["pxusers.dat"] = Users(3);
    GatheringConsole console;
    ASSERT_EQ(RunRollcall(c.arguments, files, console, NoSettings), 0);
    const std::string& screen = console.screen.bytes;
    const std::size_t line = screen.find(c.lastLineBefore);
    ASSERT_NE(line, std::string::npos);
    // One of the writes ends with that line: it went out before the sort
    // began.
    bool deliveredWithTheLine = false;
    std::size_t delivered = 0;
    for (const std::string& write : console.screen.writes) {
      delivered += write.size();
      if (delivered == line + std::string(c.lastLineBefore).size()) {
        deliveredWithTheLine = true;
      }
    }
    EXPECT_TRUE(deliveredWithTheLine);
  }
}

}  // namespace
}  // namespace rollcall
