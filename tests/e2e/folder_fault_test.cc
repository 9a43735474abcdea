// The real program with a system call of the name look-up failing, as a
// failing disk or a full descriptor table makes it fail. strace injects the
// faults: a folder that cannot be read must end the run with its own
// message, never pass for a folder without the name.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using board::RecordBuilder;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::ScopedTempDir;

constexpr const char* kStrace = "/usr/bin/strace";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A board whose names are all found through a listing: the system data
// file names USERS\ and the pxusers.dat in it, the host has Users/PxUsers.Dat.
void WriteBoard(const fs::path& dir) {
  board::WriteFile(dir / "pxsysdat.sys", board::SystemDataFile("USERS\\"));
  fs::create_directory(dir / "Users");
  std::vector<RecordBuilder> users;
  for (int i = 0; i < 30; ++i) {
    users.push_back(RecordBuilder().userName("U " + std::to_string(100 + i)));
  }
  board::WriteFile(dir / "Users" / "PxUsers.Dat", board::UserFile(users));
}

// Every name in `dir` and below, with the bytes of the files.
std::set<std::pair<std::string, std::string>> Contents(const fs::path& dir) {
  std::set<std::pair<std::string, std::string>> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    found.emplace(fs::relative(entry.path(), dir).string(),
                  entry.is_regular_file() ? board::ReadFile(entry.path()) : "");
  }
  return found;
}

struct FaultRun {
  ProcessResult result;
  bool injected;  // the fault was met: the run made that many calls
};

// The program run in `dir` by strace, which fails the call given by
// `inject` (strace's -e inject=... and, with `path`, only calls on it).
FaultRun RunWithFault(const fs::path& dir, const std::string& inject,
                      const std::string& path = "") {
  const fs::path log = dir.parent_path() / "strace.log";
  std::vector<std::string> arguments = {
      "-f", "-qq", "-o", log.string(), "-e", "inject=" + inject};
  if (!path.empty()) {
    arguments.insert(arguments.end(), {"-P", path});
  }
  arguments.insert(arguments.end(), {ROLLCALL_BINARY, "/F:R.LST"});
  ProcessOptions options;
  options.workingDirectory = dir;
  // The sanitizer build's leak check cannot run under a tracer and would
  // end every run with its own complaint.
  options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  FaultRun run{RunProcess(kStrace, arguments, options), false};
  run.injected = Contains(board::ReadFile(log), "(INJECTED)");
  return run;
}

class FolderFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kStrace))
        << "strace is needed to inject the faults (Debian package strace)";
    fs::create_directory(dir_ / "board");
    WriteBoard(board());
    ProcessOptions options;
    options.workingDirectory = board();
    ProcessResult normal = RunProcess(ROLLCALL_BINARY, {"/F:R.LST"}, options);
    ASSERT_EQ(normal.exitStatus, 0) << normal.output;
    normalReport_ = board::ReadFile(board() / "R.LST");
    ASSERT_TRUE(Contains(normalReport_, "Total Entries: 30 "));
    fs::remove(board() / "R.LST");
    before_ = Contents(board());
  }

  fs::path board() const { return dir_ / "board"; }

  // A run either ends normally with the whole report, or with `message`,
  // never "Path not found"; the board keeps every file as it was and
  // nothing is created in it but the report.
  void ExpectHonest(const FaultRun& run, const std::string& message) {
    const ProcessResult& result = run.result;
    const std::string report =
        fs::exists(board() / "R.LST") ? board::ReadFile(board() / "R.LST") : "";
    if (result.exitStatus == 0) {
      EXPECT_EQ(report, normalReport_) << result.output;
    } else {
      EXPECT_EQ(result.exitStatus, 1) << result.output;
      EXPECT_TRUE(Contains(result.output, "\r\n" + message + " in ROLLCALL "))
          << result.output;
    }
    EXPECT_FALSE(Contains(result.output, "Path not found")) << result.output;
    fs::remove(board() / "R.LST");
    EXPECT_EQ(Contents(board()), before_);
  }

  ScopedTempDir dir_;
  std::string normalReport_;
  std::set<std::pair<std::string, std::string>> before_;
};

TEST_F(FolderFaultTest, AListingThatFailsEndsTheRunWithItsOwnMessage) {
  struct Fault {
    const char* error;
    const char* message;
  } faults[] = {
      {"EIO", "Disk-media error"},
      {"ENOMEM", "Out of memory"},
      {"EBADF", "Path/File access error"},
  };
  for (const Fault& fault : faults) {
    // Every listing of a normal run in turn, until the run makes no more.
    int met = 0;
    for (int n = 1; n < 40; ++n) {
      SCOPED_TRACE(std::string(fault.error) + " at listing " +
                   std::to_string(n));
      const FaultRun run =
          RunWithFault(board(), "getdents64:error=" + std::string(fault.error) +
                                    ":when=" + std::to_string(n));
      if (!run.injected) break;
      ++met;
      // A listing that only made sure of a board file already held may
      // fail without harm; any other ends the run.
      ExpectHonest(run, fault.message);
    }
    // Three look-ups at the least: the folder, the user file in each pass.
    EXPECT_GE(met, 3) << fault.error;
  }
}

TEST_F(FolderFaultTest, AFolderThatCannotBeOpenedOrLookedIntoIsNoMissingOne) {
  struct Fault {
    const char* inject;
    const char* path;  // the calls on this path alone fail
    const char* message;
  } faults[] = {
      // The board's folder opened for its listing.
      {"openat:error=EMFILE:when=1", ".", "Path/File access error"},
      {"openat:error=ENOMEM:when=1", ".", "Out of memory"},
      // USERS looked up by its own name first.
      {"%%stat:error=EIO:when=1", "./USERS", "Disk-media error"},
      {"%%stat:error=EACCES:when=1", "./USERS", "Path/File access error"},
      {"%%stat:error=ENOMEM:when=1", "./USERS", "Out of memory"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(std::string(fault.inject) + " on " + fault.path);
    const FaultRun run = RunWithFault(board(), fault.inject, fault.path);
    ASSERT_TRUE(run.injected);
    EXPECT_EQ(run.result.exitStatus, 1);
    // The user file's own look-up: under its abort.
    EXPECT_TRUE(Contains(run.result.output, "Error Occurred tyring to read"))
        << run.result.output;
    ExpectHonest(run, fault.message);
  }
}

}  // namespace
}  // namespace rollcall
