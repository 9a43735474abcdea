// The real program where it meets the host: names that lead back to the
// board's own files, the process it is started in, and printer commands.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board_builder.h"
#include "support/expected_banner.h"
#include "support/proc_files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using board::RecordBuilder;
using testing::kBannerReport;
using testing::ProcessesMarked;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::ScopedTempDir;
using testing::SignalOn;
using testing::WaitForFile;
using Clock = std::chrono::steady_clock;

using Environment = std::vector<std::pair<std::string, std::string>>;

ProcessResult RunIn(const ScopedTempDir& dir,
                    std::vector<std::string> arguments,
                    ProcessOptions options = {}) {
  options.workingDirectory = dir.path();
  return RunProcess(ROLLCALL_BINARY, arguments, options);
}

// The program started by `script` for /bin/sh, in which "$0" is the
// program and "$@" the arguments.
ProcessResult RunUnderShell(const ScopedTempDir& dir, const std::string& script,
                            std::vector<std::string> arguments,
                            ProcessOptions options = {}) {
  options.workingDirectory = dir.path();
  std::vector<std::string> words = {"-c", script, ROLLCALL_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProcess("/bin/sh", words, options);
}

// A board of `count` users under USERS\, the directory written as Users.
void WriteBoard(const ScopedTempDir& dir, int count) {
  fs::create_directory(dir / "Users");
  board::WriteFile(dir / "PXSYSDAT.SYS", board::SystemDataFile("USERS\\"));
  std::vector<RecordBuilder> users;
  for (int i = 0; i < count; ++i) {
    std::string number = std::to_string(100000 + count - i).substr(1);
    users.push_back(RecordBuilder().userName("U " + number));
  }
  board::WriteFile(dir / "Users" / "PXUSERS.DAT", board::UserFile(users));
}

struct BoardState {
  std::string sysdat, users;
  fs::file_time_type sysdatTime, usersTime;
  bool operator==(const BoardState&) const = default;
};

BoardState StateOf(const ScopedTempDir& dir) {
  const fs::path sysdat = dir / "PXSYSDAT.SYS";
  const fs::path users = dir / "Users/PXUSERS.DAT";
  return {board::ReadFile(sysdat), board::ReadFile(users),
          fs::last_write_time(sysdat), fs::last_write_time(users)};
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(HostEdgesTest, NoReportOrPrinterTargetMayBeABoardFile) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    Environment environment;  // "@" in a value stands for the board
  } cases[] = {
      {"user file", {"/F:USERS\\PXUSERS.DAT"}, {}},
      {"user file, other case", {"/f:users\\pxusers.dat"}, {}},
      {"system data file", {"/F:pxsysdat.sys"}, {}},
      {"system data file, own case", {"/F:PXSYSDAT.SYS"}, {}},
      {"through .\\", {"/F:.\\PXSYSDAT.SYS"}, {}},
      {"through ..\\", {"/F:USERS\\..\\pxsysdat.sys"}, {}},
      {"drive", {"/F:C:\\USERS\\PXUSERS.DAT"}, {{"ROLLCALL_DRIVE_C", "@"}}},
      {"drive, no root", {"/F:C:PXSYSDAT.SYS"}, {{"ROLLCALL_DRIVE_C", "@"}}},
      {"drive through a link",
       {"/F:D:\\PXSYSDAT.SYS"},
       {{"ROLLCALL_DRIVE_D", "@/BoardLink"}}},
      {"symbolic link", {"/F:TO-USERS"}, {}},
      {"hard link", {"/F:SAME-SYS"}, {}},
      {"LPT1 that is the user file",
       {"/F:LPT1"},
       {{"ROLLCALL_LPT1", "@/Users/PXUSERS.DAT"}}},
      {"printer path", {}, {{"ROLLCALL_LPT1", "@/PXSYSDAT.SYS"}}},
      {"relative printer path", {}, {{"ROLLCALL_LPT1", "Users/PXUSERS.DAT"}}},
      {"printer path through a link", {}, {{"ROLLCALL_LPT1", "TO-USERS"}}},
      {"printer path through ..",
       {"/F:"},
       {{"ROLLCALL_LPT1", "Users/../PXSYSDAT.SYS"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteBoard(dir, 3);
    fs::create_symlink("Users/PXUSERS.DAT", dir / "TO-USERS");
    fs::create_hard_link(dir / "PXSYSDAT.SYS", dir / "SAME-SYS");
    fs::create_directory_symlink(dir.path(), dir / "BoardLink");
    // Times in the past, so that any write would show.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(dir / "PXSYSDAT.SYS", past);
    fs::last_write_time(dir / "Users/PXUSERS.DAT", past);
    const BoardState before = StateOf(dir);

    ProcessOptions options;
    for (auto [name, value] : c.environment) {
      if (value.starts_with('@')) value = dir.path().string() + value.substr(1);
      options.environment.emplace_back(name, value);
    }
    ProcessResult result = RunIn(dir, c.arguments, options);
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    const std::string report = "\r\nPermission denied in ROLLCALL while ";
    if (c.arguments.empty() || c.arguments[0] == "/F:") {
      // The printer has no error abort: the report alone.
      EXPECT_TRUE(result.output.starts_with(report)) << result.output;
    } else {
      EXPECT_TRUE(result.output.starts_with(
          "Error Occurred trying to write output to "))
          << result.output;
      EXPECT_TRUE(Contains(result.output, "Program aborted...\r\n" + report))
          << result.output;
    }
    EXPECT_TRUE(StateOf(dir) == before);
  }
}

TEST(HostEdgesTest, AReportIsNeverMadeWhereTheMissingUserFileWouldBeFound) {
  for (const char* target : {"/F:USERS\\PXUSERS.DAT", "/F:DANGLING"}) {
    SCOPED_TRACE(target);
    ScopedTempDir dir;
    fs::create_directory(dir / "Users");
    board::WriteFile(dir / "pxsysdat.sys", board::SystemDataFile("USERS\\"));
    fs::create_symlink("Users/pxusers.dat", dir / "DANGLING");
    ProcessResult result = RunIn(dir, {target});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(Contains(result.output, "Permission denied")) << result.output;
    // No report was written where the user file is read from.
    for (const auto& entry : fs::directory_iterator(dir / "Users")) {
      EXPECT_EQ(fs::file_size(entry.path()), 0u) << entry.path();
    }
  }
}

TEST(HostEdgesTest, AUserFileOfTwoGibibytesAndMoreIsOverTheLimit) {
  ScopedTempDir dir;
  WriteBoard(dir, 1);
  // Sparse: no disk space taken.
  fs::resize_file(dir / "Users/PXUSERS.DAT", (std::uintmax_t{1} << 31) + 1);
  ProcessResult result = RunIn(dir, {"/F:LIST"});
  EXPECT_EQ(result.exitStatus, 1);
  const std::string ending = "More than 10000 users in ROLLCALL while ";
  const std::size_t at = result.output.rfind("\r\n\r\n");
  ASSERT_NE(at, std::string::npos) << result.output;
  EXPECT_EQ(result.output.substr(at + 4, ending.size()), ending);
  // Message and location on one console line.
  const std::string line = result.output.substr(at + 4);
  EXPECT_EQ(line.find("\r\n"), line.size() - 2) << line;
  EXPECT_LT(line.size() - 2, 80u) << line;
  EXPECT_EQ(board::ReadFile(dir / "LIST"), kBannerReport);
}

TEST(HostEdgesTest, ClosedStandardOutputKeepsTheConsoleOutOfTheReport) {
  ScopedTempDir dir;
  WriteBoard(dir, 2);
  ProcessResult result =
      RunUnderShell(dir, "exec \"$0\" \"$@\" >&-", {"/F:R.LST", "/P:0"});
  EXPECT_EQ(result.exitStatus, 0);
  const std::string report = board::ReadFile(dir / "R.LST");
  EXPECT_TRUE(report.starts_with(kBannerReport + "Total Entries: 2 \r\n"))
      << report;
  EXPECT_FALSE(Contains(report, "Reading Record"));
}

TEST(HostEdgesTest, TheReportOnConReportsItsWriteFailures) {
  ScopedTempDir dir;
  WriteBoard(dir, 2);
  ProcessResult full =
      RunUnderShell(dir, "exec \"$0\" \"$@\" >/dev/full", {"/F:CON"});
  EXPECT_EQ(full.exitStatus, 1);
  // The console's own lines are dropped as before.
  ProcessResult console =
      RunUnderShell(dir, "exec \"$0\" \"$@\" >/dev/full", {"/F:NUL"});
  EXPECT_EQ(console.exitStatus, 0);
}

TEST(HostEdgesTest, SignalsIgnoredAtTheStartStayIgnored) {
  ScopedTempDir dir;
  // A sort long enough for the signal to come in its middle.
  WriteBoard(dir, 10000);
  struct Case {
    const char* trap;
    int signal;
  } cases[] = {{"trap '' HUP", SIGHUP}, {"trap '' INT TERM", SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trap);
    ProcessResult result = RunUnderShell(
        dir, std::string(c.trap) + "; exec \"$0\" \"$@\"",
        {"/BUBBLE", "/F:LIST"}, SignalOn("Sort Pass Number", c.signal));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(Contains(result.output, "Total Entries: 10000 \r\n"));
    const std::string report = board::ReadFile(dir / "LIST");
    EXPECT_TRUE(report.ends_with("\x0c\r\n"));
    EXPECT_TRUE(Contains(report, "User Name: U 10000"));
  }
}

// Whether process `pid` is still there: a zombie that nobody collects has
// ended.
bool ProcessAlive(int pid) {
  const std::optional<std::string> stat =
      testing::ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  const std::string& text = *stat;
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() &&
         text[close + 2] != 'Z';
}

int ReadPid(const fs::path& path) {
  std::ifstream in(path);
  int pid = -1;
  in >> pid;
  return pid;
}

TEST(HostEdgesTest, AnAbortDuringTheCloseWaitEndsAsTheAbortDoes) {
  ScopedTempDir dir;
  WriteBoard(dir, 3);
  // The command takes the whole report, then takes its time and fails;
  // SIGINT comes while the run waits for it.
  ProcessOptions options;
  options.whileRunning = [dir = dir.path()](int pid, const fs::path&) {
    WaitForFile(dir / "taken");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGINT);
  };
  options.environment = {
      {"ROLLCALL_LPT1", "|cat >printed; : >taken; sleep 3; exit 1"}};
  const auto start = Clock::now();
  ProcessResult result = RunIn(dir, {}, options);
  EXPECT_EQ(result.exitStatus, 130) << result.output;
  EXPECT_TRUE(result.output.ends_with("Total Entries: 3 \r\n^C\r\n"))
      << result.output;
  // The command had the end of its input: the whole report was printed.
  EXPECT_TRUE(board::ReadFile(dir / "printed").ends_with("\x0c\r\n"));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
}

TEST(HostEdgesTest, APrinterCommandThatNeverReadsIsEndedAfterTheTimeout) {
  ScopedTempDir dir;
  // More than a pipe holds, so that the writes wait as well as the close.
  for (int users : {3, 2000}) {
    SCOPED_TRACE(users);
    WriteBoard(dir, users);
    fs::remove(dir / "shell");
    fs::remove(dir / "child");
    ProcessOptions options;
    options.environment = {
        {"ROLLCALL_LPT1", "|echo $$ >shell; sleep 100 & echo $! >child; wait"},
        {"ROLLCALL_LPT1_TIMEOUT", "1"}};
    const auto start = Clock::now();
    ProcessResult result = RunIn(dir, {"/P:0"}, options);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(
        Contains(result.output, "\r\nDevice timeout in ROLLCALL while "))
        << result.output;
    for (const char* name : {"shell", "child"}) {
      const int pid = ReadPid(dir / name);
      ASSERT_GT(pid, 0) << name;
      const auto deadline = Clock::now() + std::chrono::seconds(2);
      while (ProcessAlive(pid) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_FALSE(ProcessAlive(pid)) << name;
    }
  }
}

// Waits up to two seconds for the marked processes to go; what is left.
std::vector<std::string> LeftRunning(const std::string& marker) {
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  std::vector<std::string> left = ProcessesMarked(marker);
  while (!left.empty() && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    left = ProcessesMarked(marker);
  }
  return left;
}

TEST(HostEdgesTest, AUserFileCutShortDuringTheReportPassEndsNormally) {
  ScopedTempDir dir;
  // More than a megabyte of records, which the report pass reads ahead
  // whole before its first entry. The command takes the start of the report
  // (the run is then into its entries, at most a pipe's worth ahead), cuts the
  // user file to ten records, as another program might, and takes the rest.
  WriteBoard(dir, 4000);
  ProcessOptions options;
  options.environment = {{"ROLLCALL_LPT1",
                          "|head -c 20000 >printed; "
                          "truncate -s 3150 Users/PXUSERS.DAT; cat >>printed"}};
  ProcessResult result = RunIn(dir, {}, options);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const std::string printed = board::ReadFile(dir / "printed");
  EXPECT_TRUE(printed.ends_with("\x0c\r\n"));
  // Every entry is printed, each with the name it had when the pass read
  // the file ahead.
  std::size_t entries = 0;
  for (std::size_t at = printed.find("User Name: "); at != std::string::npos;
       at = printed.find("User Name: ", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, 4000u);
  EXPECT_TRUE(Contains(printed, "User Name: U 00001 "));
  EXPECT_TRUE(Contains(printed, "User Name: U 04000 "));
  EXPECT_TRUE(Contains(printed, "User Name: U 03000 "));
}

TEST(HostEdgesTest, NoChildOfThePrinterCommandOutlivesTheRun) {
  ScopedTempDir dir;
  WriteBoard(dir, 3);
  // A sleep of its own length marks the command's children.
  const std::string marker = "7.0" + std::to_string(::getpid());
  const std::string sleep = "sleep " + marker;
  struct Case {
    std::string command;
    int exitStatus;
    int signal;  // sent once the report is written, or 0
  };
  const std::vector<Case> cases = {
      {"cat >/dev/null; " + sleep + " &", 0, 0},
      {"cat >/dev/null; setsid " + sleep + " &", 0, 0},
      // One that will not hear SIGTERM, and a command that fails.
      {"cat >/dev/null; (trap '' TERM; " + sleep + ") & exit 3", 1, 0},
      {"setsid " + sleep + " & cat >/dev/null; sleep 1", 143, SIGTERM},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.command);
    ProcessOptions options = one.signal != 0
                                 ? SignalOn("Total Entries", one.signal)
                                 : ProcessOptions{};
    options.environment = {{"ROLLCALL_LPT1", "|" + one.command}};
    fs::remove(dir / "status");
    const auto start = Clock::now();
    // The pipeline ends only when every holder of the pipe has let it go,
    // the command's children among them. The signal goes to the run
    // itself, started without the pipeline.
    ProcessResult result =
        one.signal != 0
            ? RunIn(dir, {"/P:0"}, options)
            : RunUnderShell(dir, "{ \"$0\" \"$@\"; echo $? >status; } | cat",
                            {"/P:0"}, options);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    const int status =
        one.signal != 0 ? result.exitStatus : ReadPid(dir / "status");
    EXPECT_EQ(status, one.exitStatus) << result.output;
    EXPECT_EQ(LeftRunning(marker), std::vector<std::string>{});
  }
}

TEST(HostEdgesTest, ARunKilledOutrightTakesItsPrinterShellAlong) {
  ScopedTempDir dir;
  WriteBoard(dir, 3);
  // Killed once the shell has taken the whole report.
  ProcessOptions options;
  options.whileRunning = [dir = dir.path()](int pid, const fs::path&) {
    WaitForFile(dir / "taken");
    kill(pid, SIGKILL);
  };
  options.environment = {
      {"ROLLCALL_LPT1",
       "|echo $$ >shell; cat >/dev/null; : >taken; exec sleep 30"}};
  ProcessResult result = RunIn(dir, {"/P:0"}, options);
  EXPECT_EQ(result.exitStatus, 128 + SIGKILL);
  const int shell = ReadPid(dir / "shell");
  ASSERT_GT(shell, 0);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (ProcessAlive(shell) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(ProcessAlive(shell));
}

TEST(HostEdgesTest, HelpAndVersionReportAFailedWrite) {
  ScopedTempDir dir;
  for (const char* word : {"--help", "-h", "/?", "--version"}) {
    SCOPED_TRACE(word);
    ProcessResult result =
        RunUnderShell(dir, "exec \"$0\" \"$@\" >/dev/full", {word});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output,
              "rollcall: write error: No space left on device\n");
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Whatever the limit on its memory, a run that starts ends normally or
// through the fatal-error report "Out of memory": never by a signal.
TEST(HostEdgesTest, ARunWithTooLittleMemoryEndsWithOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any "
                  "small limit allows";
#endif
  ScopedTempDir dir;
  int outOfMemory = 0;
  for (int limit = 4000; limit <= 12000; limit += 20) {
    SCOPED_TRACE(limit);
    WriteBoard(dir, 3);
    fs::remove(dir / "R.LST");
    ProcessResult result = RunUnderShell(
        dir, "ulimit -v " + std::to_string(limit) + " && exec \"$0\" \"$@\"",
        {"/F:R.LST"});
    // Too little for the loader, which says so and ends with 127: the
    // program never started.
    if (result.exitStatus == 127 && !Contains(result.output, "ROLLCALL")) {
      continue;
    }
    if (result.exitStatus == 0) {
      EXPECT_TRUE(Contains(board::ReadFile(dir / "R.LST"), "Total Entries: 3"));
      continue;
    }
    EXPECT_EQ(result.exitStatus, 1) << result.output;
    EXPECT_TRUE(Contains(result.output, "\r\nOut of memory in ROLLCALL while "))
        << result.output;
    ++outOfMemory;
  }
  EXPECT_GT(outOfMemory, 0) << "no limit ran the program out of memory";
}

TEST(HostEdgesTest, ABadPrinterTimeoutEndsTheRunBeforeAnythingIsOpened) {
  for (const char* value :
       {"text", "-1", "0", "nan", "1e99", " 2", "2.5", "86401", ""}) {
    SCOPED_TRACE(value);
    ScopedTempDir dir;
    ProcessOptions options;
    options.environment = {{"ROLLCALL_LPT1_TIMEOUT", value}};
    ProcessResult result = RunIn(dir, {"/F:OUT"}, options);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output,
              "\r\nROLLCALL_LPT1_TIMEOUT takes 1 to 86400 whole seconds in "
              "ROLLCALL while starting\r\n");
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

}  // namespace
}  // namespace rollcall
