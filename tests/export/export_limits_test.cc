// The export at the limits the host sets on a process: the largest file it
// may write and the memory it may take. Every run ends with exit 0 and the
// whole output, or exit 1 and one line that says why, the old output kept
// and nothing new left; never by a signal (SIGXFSZ, or the abort of an
// exception that could not be thrown).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "board/board_builder.h"
#include "board/generated_users.h"
#include "board/sample_users.h"
#include "support/folder_contents.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::ScopedTempDir;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct Format {
  const char* name;
  const char* output;
};
constexpr Format kFormats[] = {
    {"csv", "users.csv"}, {"jsonl", "users.jsonl"}, {"sqlite", "users.db"}};

constexpr const char* kOldOutput = "an earlier output\n";

// A board and an output folder holding an earlier output of each format.
class ExportLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board::WriteBoard(dir_ / "board", board::SampleUsers());
    fs::create_directory(dir_ / "out");
  }

  struct Run {
    int status = -1;
    std::string messages;  // standard error
  };

  // The export of `format` with `limit` ("ulimit -f 3") set on it alone:
  // its standard error goes through a pipe, beyond the limit.
  Run RunWithLimit(const Format& format, const std::string& limit) {
    for (const Format& each : kFormats) {
      board::WriteFile(dir_ / "out" / each.output, kOldOutput);
    }
    fs::remove(dir_ / "status");
    ProcessOptions options;
    options.workingDirectory = dir_.path();
    const ProcessResult result = RunProcess(
        "/bin/sh",
        {"-c",
         "{ (" + limit + " && exec \"$0\" -b board -f " + format.name +
             " -o out/" + format.output + ") 2>&1; echo $? >status; } | cat",
         EXPORT_BINARY},
        options);
    Run run{-1, result.output};
    std::ifstream status(dir_ / "status");
    status >> run.status;
    return run;
  }

  std::map<std::string, std::string> outFolder() const {
    return testing::FolderSnapshot(dir_ / "out");
  }

  // What every run must end with: the whole output or a message, and in
  // the output folder the new output or the old one, nothing else.
  // Returns whether the run failed.
  bool CheckEnding(const Format& format, const Run& run,
                   const std::string& whole) {
    std::map<std::string, std::string> expected;
    for (const Format& each : kFormats) expected[each.output] = kOldOutput;
    if (run.status == 0) {
      EXPECT_EQ(run.messages, "");
      expected[format.output] = whole;
      EXPECT_EQ(outFolder(), expected);
      return false;
    }
    EXPECT_EQ(run.status, 1) << run.messages;
    EXPECT_TRUE(run.messages.starts_with("rollcall-export: ")) << run.messages;
    EXPECT_TRUE(run.messages.ends_with("\n")) << run.messages;
    EXPECT_EQ(run.messages.find('\n'), run.messages.size() - 1) << run.messages;
    EXPECT_EQ(outFolder(), expected);
    return true;
  }

  ScopedTempDir dir_;
};

TEST_F(ExportLimitsTest, AFileSizeLimitIsAFailedWrite) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const Run unlimited = RunWithLimit(format, "true");
    ASSERT_EQ(unlimited.status, 0) << unlimited.messages;
    const std::string whole = board::ReadFile(dir_ / "out" / format.output);
    int failed = 0;
    // In blocks of 512 bytes, from none to more than the output takes.
    const int most = static_cast<int>(whole.size() / 512) + 2;
    for (int blocks = 0; blocks <= most; ++blocks) {
      SCOPED_TRACE(blocks);
      const Run run =
          RunWithLimit(format, "ulimit -f " + std::to_string(blocks));
      if (!CheckEnding(format, run, whole)) continue;
      ++failed;
      // In the host's words; the database library's message names it
      // beside its own.
      EXPECT_TRUE(run.messages.ends_with(": File too large\n") ||
                  run.messages.ends_with(" (File too large)\n"))
          << run.messages;
    }
    EXPECT_GT(failed, 0);
  }
}

TEST_F(ExportLimitsTest, AMemoryLimitEndsWithAMessageOrWorks) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any "
                  "small limit allows";
#endif
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const Run unlimited = RunWithLimit(format, "true");
    ASSERT_EQ(unlimited.status, 0) << unlimited.messages;
    const std::string whole = board::ReadFile(dir_ / "out" / format.output);
    int failed = 0;
    int worked = 0;
    // In KB, from 4 MB up to where every format works (the loader alone
    // needs more than 12 MB for the libraries of every format).
    for (int limit = 4096; limit <= 20480; limit += 32) {
      SCOPED_TRACE(limit);
      const Run run =
          RunWithLimit(format, "ulimit -v " + std::to_string(limit));
      // Too little for the loader, which says so and ends with 127: the
      // program never started.
      if (run.status == 127 &&
          (Contains(run.messages, "error while loading shared libraries") ||
           Contains(run.messages, "cannot allocate TLS"))) {
        continue;
      }
      if (CheckEnding(format, run, whole)) {
        ++failed;
      } else {
        ++worked;
      }
    }
    EXPECT_GT(failed, 0) << "no limit ran the export out of memory";
    EXPECT_GT(worked, 0) << "no limit let the export work";
  }
}

// A signal whose default would end the process ends the export as SIGTERM
// does (128 + n), whatever it was doing; one ignored at the start stays
// ignored. The output is a pipe that the test stops reading, so the export
// is surely under way, and waits in a write, when the signal comes.
TEST(ExportSignalsTest, EveryEndingSignalEndsTheExport) {
  ScopedTempDir dir;
  board::WriteBoard(dir / "board",
                    board::GeneratedUsers(3000, board::NameOrder::kScattered));
  const fs::path pipe = dir / "out.pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    int signal;
    bool ignoredAtStart;
  };
  for (const Case c :
       {Case{SIGUSR1, false}, Case{SIGUSR2, false}, Case{SIGALRM, false},
        Case{SIGVTALRM, false}, Case{SIGPROF, false}, Case{SIGXCPU, false},
        Case{SIGQUIT, false}, Case{SIGRTMIN + 3, false}, Case{SIGUSR1, true}}) {
    SCOPED_TRACE(std::to_string(c.signal) +
                 (c.ignoredAtStart ? " ignored" : ""));
    int reader = -1;
    ProcessOptions options;
    options.workingDirectory = dir.path();
    options.whileRunning = [&](int pid, const fs::path&) {
      reader = ::open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
      char first = 0;
      if (reader < 0 || ::read(reader, &first, 1) != 1) return;
      // Sent again until the export has ended: one that comes just before
      // a write begins finds no write to cut short.
      if (!c.ignoredAtStart) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(60);
        siginfo_t ended{};
        do {
          ::kill(pid, c.signal);
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          ended.si_pid = 0;
        } while (::waitid(P_PID, static_cast<id_t>(pid), &ended,
                          WEXITED | WNOHANG | WNOWAIT) == 0 &&
                 ended.si_pid == 0 &&
                 std::chrono::steady_clock::now() < deadline);
        return;
      }
      // Ignored: the export goes on to its end, read whole.
      ::kill(pid, c.signal);
      char bytes[4096];
      while (::read(reader, bytes, sizeof bytes) > 0) {
      }
    };
    const std::string trap =
        c.ignoredAtStart ? "trap '' " + std::to_string(c.signal) + "; " : "";
    const ProcessResult result = RunProcess(
        "/bin/sh",
        {"-c", trap + "exec \"$0\" -b board -o out.pipe", EXPORT_BINARY},
        options);
    if (reader >= 0) ::close(reader);
    if (c.ignoredAtStart) {
      EXPECT_EQ(result.exitStatus, 0) << result.output;
    } else {
      EXPECT_EQ(result.exitStatus, 128 + c.signal) << result.output;
      EXPECT_EQ(result.output, "rollcall-export: interrupted\n");
    }
  }
}

}  // namespace
}  // namespace rollcall
