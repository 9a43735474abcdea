// The real program at the limits the host sets on a process: the largest
// file it may write, the descriptors it may hold, and signals that would
// end it. Every run ends with an exit status and a message of its own,
// never by the signal the limit sends, and leaves no process behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board_builder.h"
#include "support/proc_files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using board::RecordBuilder;
using testing::ProcessesMarked;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::ScopedTempDir;
using testing::WaitForFile;
using Clock = std::chrono::steady_clock;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

void WriteBoard(const fs::path& dir, int count) {
  fs::create_directories(dir / "Users");
  board::WriteFile(dir / "PXSYSDAT.SYS", board::SystemDataFile("USERS\\"));
  std::vector<RecordBuilder> users;
  for (int i = 0; i < count; ++i) {
    users.push_back(RecordBuilder().userName("U " + std::to_string(i + 1)));
  }
  board::WriteFile(dir / "Users" / "PXUSERS.DAT", board::UserFile(users));
}

// The program run by /bin/sh as `script` has it, "$0" being the program;
// the exit status the script leaves in the file `status` when it writes
// one, else the shell's own.
struct ShellRun {
  ProcessResult result;
  int status;
};

ShellRun RunUnderShell(const fs::path& dir, const std::string& script,
                       ProcessOptions options = {}) {
  options.workingDirectory = dir;
  fs::remove(dir / "status");
  ShellRun run{RunProcess("/bin/sh", {"-c", script, ROLLCALL_BINARY}, options),
               -1};
  std::ifstream status(dir / "status");
  if (!(status >> run.status)) run.status = run.result.exitStatus;
  return run;
}

// Whatever the file-size limit, the report is whole or the run says "Disk
// full" about it: the limit is a failed write, not the end of the process
// (SIGXFSZ). The console goes through a pipe, beyond the limit.
TEST(HostLimitsTest, AFileSizeLimitIsAFullDisk) {
  ScopedTempDir dir;
  WriteBoard(dir.path(), 60);
  const std::string board = board::ReadFile(dir / "Users/PXUSERS.DAT");
  std::string whole;
  int full = 0;
  // In blocks of 512 bytes, from none to more than the report takes.
  for (int blocks = 0; blocks <= 64; blocks += blocks < 8 ? 1 : 7) {
    SCOPED_TRACE(blocks);
    const ShellRun run = RunUnderShell(
        dir.path(), "{ (ulimit -f " + std::to_string(blocks) +
                        " && exec \"$0\" /F:R.LST); echo $? >status; } | cat");
    EXPECT_EQ(board::ReadFile(dir / "Users/PXUSERS.DAT"), board);
    if (run.status == 0) {
      const std::string report = board::ReadFile(dir / "R.LST");
      EXPECT_TRUE(report.ends_with("\x0c\r\n"));
      if (whole.empty()) whole = report;
      EXPECT_EQ(report, whole);
      continue;
    }
    EXPECT_EQ(run.status, 1) << run.result.output;
    // Met by a write, or by the close that writes the last block.
    EXPECT_TRUE(Contains(run.result.output, "\r\nDisk full in ROLLCALL while "))
        << run.result.output;
    EXPECT_TRUE(run.result.output.ends_with(" the report file R.LST\r\n"))
        << run.result.output;
    ++full;
  }
  EXPECT_GT(full, 0);
  EXPECT_FALSE(whole.empty()) << "no limit let the report through";
}

TEST(HostLimitsTest, NoFreeHandleForTheReportIsTooManyFiles) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own to "
                  "check the program's memory";
#endif
  ScopedTempDir dir;
  WriteBoard(dir.path(), 3);
  // Standard input, output and error, and the user file's folder, held
  // from the moment the board's files are named, take every handle. The
  // loader has the fourth while it loads the libraries. What the test
  // itself holds is not handed on.
  ProcessOptions options;
  options.workingDirectory = dir.path();
  const ProcessResult result =
      RunProcess("/bin/bash",
                 {"-c",
                  "for fd in $(ls /proc/$$/fd); do"
                  "  [ \"$fd\" -gt 2 ] && eval \"exec $fd>&-\" 2>/dev/null; "
                  "done; ulimit -n 4 && exec \"$0\" /F:R.LST",
                  ROLLCALL_BINARY},
                 options);
  EXPECT_EQ(result.exitStatus, 1) << result.output;
  EXPECT_TRUE(Contains(result.output,
                       "Error Occurred trying to write output to R.LST\r\n"
                       "Program aborted...\r\n\r\nToo many files in ROLLCALL "
                       "while opening the report file R.LST\r\n"))
      << result.output;
  EXPECT_FALSE(fs::exists(dir / "R.LST"));
}

// A signal whose default would end the process ends the run as SIGTERM
// does (128 + n): the printer command has the end of its input and
// finishes, and nothing it started outlives the run.
TEST(HostLimitsTest, EveryEndingSignalEndsTheRunWithItsPrinterCommand) {
  ScopedTempDir dir;
  WriteBoard(dir.path(), 3);
  // A sleep of its own length marks the command's child, which it leaves
  // running; the command goes on only once the signal has been sent.
  const std::string marker = "60.0" + std::to_string(::getpid());
  struct Case {
    int signal;
    bool ignoredAtStart;  // then the run goes on to its end
  };
  for (const Case c :
       {Case{SIGUSR1, false}, Case{SIGUSR2, false}, Case{SIGALRM, false},
        Case{SIGVTALRM, false}, Case{SIGPROF, false}, Case{SIGXCPU, false},
        Case{SIGQUIT, false}, Case{SIGRTMIN + 2, false}, Case{SIGUSR1, true},
        Case{SIGALRM, true}}) {
    const int signal = c.signal;
    SCOPED_TRACE(std::to_string(signal) + (c.ignoredAtStart ? " ignored" : ""));
    for (const char* name : {"started", "sent", "PRINTED"}) {
      fs::remove(dir / name);
    }
    ProcessOptions options;
    options.workingDirectory = dir.path();
    options.environment = {
        {"ROLLCALL_LPT1", "|sleep " + marker +
                              " & : >started; "
                              "until [ -e sent ]; do sleep 0.01; done; "
                              "cat >PRINTED"}};
    options.whileRunning = [&dir, signal](int pid, const fs::path&) {
      WaitForFile(dir / "started");
      kill(pid, signal);
      board::WriteFile(dir / "sent", "");
    };
    const std::string trap =
        c.ignoredAtStart ? "trap '' " + std::to_string(signal) + "; " : "";
    const ProcessResult result = RunProcess(
        "/bin/sh", {"-c", trap + "exec \"$0\" /P:0", ROLLCALL_BINARY}, options);
    EXPECT_EQ(result.exitStatus, c.ignoredAtStart ? 0 : 128 + signal)
        << result.output;
    EXPECT_TRUE(fs::exists(dir / "PRINTED"));
    EXPECT_EQ(ProcessesMarked(marker), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace rollcall
