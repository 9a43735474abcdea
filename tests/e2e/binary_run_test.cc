// The real program, run in scratch folders with its output redirected.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "board/board_builder.h"
#include "support/expected_banner.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

using testing::kBannerConsole;
using testing::kBannerReport;
namespace fs = std::filesystem;
using board::RecordBuilder;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::ScopedTempDir;
using testing::SignalOn;

// Sets the working directory over whatever the caller's options held. The options are taken by
// value, so a caller's copy stays as it was and can be used again.
ProcessResult RunIn(const ScopedTempDir& dir,
                    std::vector<std::string> arguments,
                    ProcessOptions options = {}) {
  options.workingDirectory = dir.path();
  return RunProcess(ROLLCALL_BINARY, arguments, options);
}

TEST(BinaryRunTest, EmptyFolderGivesAnEmptyListing) {
  ScopedTempDir dir;
  // Standard error apart, where the program says it made the system data
  // file: the console's bytes are those of any empty board.
  ProcessOptions options;
  // Set by hand, because this run starts the shell and not the program, so RunIn does not fit.
  options.workingDirectory = dir.path();
  // The argument after the script becomes the shell's $0, which spares the script from quoting the
  // binary's path. With exec the program replaces the shell, so the exit status checked below is
  // the program's own.
  ProcessResult result = RunProcess(
      "/bin/sh", {"-c", "exec \"$0\" /f:out.txt 2>ERRORS", ROLLCALL_BINARY},
      options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(board::ReadFile(dir / "ERRORS"),
            "rollcall: pxsysdat.sys was missing here and is now created "
            "empty; rollcall is meant to run in the board's home folder\n");
  EXPECT_EQ(result.output, kBannerConsole +
                               "\r\n"
                               "Reading Completed\r\n"
                               "Sort of file begining\r\n"
                               " \r\n"
                               "sort of file ended\r\n"
                               "\r\n"
                               "Total Entries: 0 \r\n");
  // The option named out.txt in lower case, yet the file is looked for as OUT.TXT: the report's
  // name is put in upper case when it is made.
  EXPECT_EQ(board::ReadFile(dir / "OUT.TXT"),
            kBannerReport + "Total Entries: 0 \r\n\x0c\r\n");
  EXPECT_TRUE(fs::exists(dir / "pxsysdat.sys"));
  EXPECT_EQ(fs::file_size(dir / "pxsysdat.sys"), 0u);
  // file_size throws for a missing file, so this also checks that the user file was made, which
  // the message on standard error does not mention.
  EXPECT_EQ(fs::file_size(dir / "pxusers.dat"), 0u);
}

TEST(BinaryRunTest, PageLengthErrorsEndTheRunBeforeAnyFileIsTouched) {
  struct Case {
    const char* option;
    // Null for an option that is accepted: that run must only succeed, and its output is not
    // compared.
    const char* output;
  } cases[] = {
      {"/P:1E39",
       "\r\nOverflow in ROLLCALL while reading the command line\r\n"},
      {"/P:60%X", nullptr},
      {"/P:70000%",
       "\r\nType mismatch in ROLLCALL while reading the command line\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // A new folder for each row, since an accepted option leaves files behind that would spoil the
    // emptiness check of the next row.
    ScopedTempDir dir;
    ProcessResult result = RunIn(dir, {c.option, "/F:OUT"});
    if (c.output == nullptr) {
      EXPECT_EQ(result.exitStatus, 0);
      continue;
    }
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, c.output);
    // Neither the report OUT nor pxsysdat.sys may be there, though a run in an empty folder
    // otherwise creates both. The option must therefore be checked before any file is opened.
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

TEST(BinaryRunTest, MissingUserDirectoryShowsTheUserFileAbort) {
  ScopedTempDir dir;
  // The system data file points at a folder that is not made, so opening the user file is what
  // fails.
  board::WriteFile(dir / "pxsysdat.sys", board::SystemDataFile("NOWHERE\\"));
  ProcessResult result = RunIn(dir, {"/F:OUT.TXT"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(
      result.output,
      kBannerConsole +
          "Error Occurred tyring to read PXUSERS in the NOWHERE\\ path\r\n"
          "Program aborted...\r\n"
          "\r\n"
          "Path not found in ROLLCALL while opening NOWHERE\\pxusers.dat\r\n");
  // The report is opened and gets its banner before the user file is tried, so the banner remains
  // after the abort.
  EXPECT_EQ(board::ReadFile(dir / "OUT.TXT"), kBannerReport);
}

TEST(BinaryRunTest, ErrorLocationNamesTheFileOrThePrinterAndItsSetting) {
  struct Case {
    const char* name;
    // ROLLCALL_LPT1 holds a path or, after a leading `|`, a command. The command here reads all
    // its input and then exits with 3, so its failure shows only at closing, after the listing's
    // total.
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> arguments;
    // Only the end of the output is compared. Console lines break at 80 columns: "Device
    // unavailable in ROLLCALL while opening printer /nonexistent/lp (ROLLCALL_L" is exactly 80
    // characters, so "PT1)" goes to the next line. Changing a path or command in a row moves the
    // break.
    std::string ending;
  } cases[] = {
      {"printer default",
       {},
       {},
       "\r\nDevice unavailable in ROLLCALL while opening printer /dev/lp0 "
       "(ROLLCALL_LPT1)\r\n"},
      {"printer path",
       {{"ROLLCALL_LPT1", "/nonexistent/lp"}},
       {},
       "\r\nDevice unavailable in ROLLCALL while opening printer "
       "/nonexistent/lp (ROLLCALL_L\r\nPT1)\r\n"},
      {"printer command",
       {{"ROLLCALL_LPT1", "|cat >/dev/null; exit 3"}},
       {},
       "Total Entries: 0 \r\n"
       "\r\nDevice I/O error in ROLLCALL while closing printer |cat "
       ">/dev/null; exit 3 (ROLL\r\nCALL_LPT1)\r\n"},
      {"report file",
       {},
       {"/F:NODIR\\OUT.TXT"},
       "Program aborted...\r\n"
       "\r\nPath not found in ROLLCALL while opening the report file "
       "NODIR\\OUT.TXT\r\n"},
      {"character set",
       {{"ROLLCALL_CHARSET", "latin1"}},
       {"/F:OUT.TXT"},
       "\r\nROLLCALL_CHARSET must be CP437 or UTF-8 in ROLLCALL while "
       "reading the settings\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the default printer's row has neither environment nor arguments, and it expects opening
    // /dev/lp0 to fail.
    if (c.environment.empty() && c.arguments.empty() &&
        fs::exists("/dev/lp0")) {
      continue;  // this machine has a printer there
    }
    ScopedTempDir dir;
    ProcessOptions options;
    options.environment = c.environment;
    ProcessResult result = RunIn(dir, c.arguments, options);
    EXPECT_EQ(result.exitStatus, 1);
    // Without this check a shorter output would make the subtraction below wrap around, and substr
    // would throw instead of showing the output.
    ASSERT_GE(result.output.size(), c.ending.size()) << result.output;
    EXPECT_EQ(result.output.substr(result.output.size() - c.ending.size()),
              c.ending);
  }
}

struct BoardFiles {
  std::string sysdat, users;
  fs::file_time_type sysdatTime, usersTime;
};

BoardFiles Snapshot(const fs::path& sysdat, const fs::path& users) {
  return {board::ReadFile(sysdat), board::ReadFile(users),
          fs::last_write_time(sysdat), fs::last_write_time(users)};
}

// A board whose names sort in the reverse of file order: `count` users.
void WriteReverseBoard(const ScopedTempDir& dir, int count) {
  fs::create_directory(dir / "Users");
  board::WriteFile(dir / "PXSYSDAT.SYS", board::SystemDataFile("USERS\\"));
  std::vector<RecordBuilder> users;
  for (int i = 0; i < count; ++i) {
    // Adding 100000 and dropping the first digit pads to five digits, so that text order is number
    // order. With a count of 3 the file holds 00003, 00002, 00001. This works for counts up to
    // 99999.
    std::string number = std::to_string(100000 + count - i).substr(1);
    users.push_back(
        RecordBuilder().userName("U " + number).password("PW" + number));
  }
  board::WriteFile(dir / "Users" / "PXUSERS.DAT", board::UserFile(users));
}

TEST(BinaryRunTest, BoardFoundWhateverTheCaseAndLeftUntouched) {
  ScopedTempDir dir;
  WriteReverseBoard(dir, 3);
  BoardFiles before = Snapshot(dir / "PXSYSDAT.SYS", dir / "Users/PXUSERS.DAT");
  // Puts time between the files' making and the run, so that a write during the run would show as
  // a later modification time.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ProcessResult result = RunIn(dir, {"/F:LIST", "/P:0"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_NE(result.output.find("Reading Record 3 Reading Completed\r\n"),
            std::string::npos);
  std::string report = board::ReadFile(dir / "LIST");
  EXPECT_LT(report.find("User Name: U 00001"),
            report.find("User Name: U 00003"));
  // The three passwords, PW00001 to PW00003, all begin with this text, so one search shows that
  // none of them is in the report.
  EXPECT_EQ(report.find("PW0000"), std::string::npos);

  BoardFiles after = Snapshot(dir / "PXSYSDAT.SYS", dir / "Users/PXUSERS.DAT");
  EXPECT_EQ(after.sysdat, before.sysdat);
  EXPECT_EQ(after.users, before.users);
  EXPECT_EQ(after.sysdatTime, before.sysdatTime);
  EXPECT_EQ(after.usersTime, before.usersTime);
}

TEST(BinaryRunTest, SignalsDuringALongSortEndTheRunAndKeepTheReport) {
  ScopedTempDir dir;
  // With /BUBBLE, 10000 names in reverse order keep the sort in its first pass long enough for the
  // signal to arrive there.
  WriteReverseBoard(dir, 10000);
  struct Case {
    int signal;
    // The status is 128 plus the signal's number: 130 for SIGINT (2), 143 for SIGTERM (15), 129
    // for SIGHUP (1). Only SIGINT also prints ^C and ends the line.
    int status;
    const char* ending;
  } cases[] = {
      {SIGINT, 130, "Sort Pass Number 1 ^C\r\n"},
      {SIGTERM, 143, "Sort Pass Number 1 "},
      {SIGHUP, 129, "Sort Pass Number 1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    ProcessResult result = RunIn(dir, {"/BUBBLE", "/F:LIST"},
                                 SignalOn("Sort Pass Number", c.signal));
    EXPECT_EQ(result.exitStatus, c.status);
    std::string ending = c.ending;
    ASSERT_GE(result.output.size(), ending.size());
    EXPECT_EQ(result.output.substr(result.output.size() - ending.size()),
              ending);
    // The entries are written after the sort, so an interrupted run leaves a report with just its
    // banner, which must have reached the file.
    EXPECT_EQ(board::ReadFile(dir / "LIST"), kBannerReport);
  }
}

}  // namespace
}  // namespace rollcall
