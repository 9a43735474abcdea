// The ways an export fails: the exit status, the message, and what is left
// on the disk (the board untouched, nothing created, an old output file as
// it was, no new file behind).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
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
using testing::FolderSnapshot;
using testing::ProcessResult;
using testing::RunProcess;
using testing::RunShell;
using testing::ScopedTempDir;

// Runs the export as a child process on boards built in scratch folders and judges it from
// outside, by exit status, printed text and the files it leaves. The plain failures share one
// table and one loop, which takes a snapshot of the folder before the run and compares it
// afterwards. The tests that disturb a running export must first catch it at work: one polls its
// open files through /proc, the other holds it on a full pipe. The last two tests cover success,
// where the mode of the output depends on whether a file stood there before.
const std::string kExport = EXPORT_BINARY;

// Whether the running child `pid` holds open a file without a name in
// `dir`. The child is not yet waited for, so its entry stays; a child that
// has ended shows no open files.
bool HoldsUnnamedFile(int pid, const fs::path& dir) {
  std::error_code error;
  // Links under /proc show resolved paths, so a scratch folder reached through a symbolic link
  // would never match without canonical(). Linux shows an unnamed file as its folder, "#" and the
  // inode number, as in "/tmp/x/#123 (deleted)".
  const std::string prefix = fs::canonical(dir).string() + "/#";
  // The error_code overloads keep a child that ends in mid-scan from throwing: a folder that
  // cannot be opened or read further just ends the loop.
  for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error),
       end;
       !error && it != end; it.increment(error)) {
    // Kept apart from `error`, so that a descriptor closed between the listing and this read skips
    // one entry and does not end the scan.
    std::error_code unread;
    const std::string target = fs::read_symlink(it->path(), unread).string();
    // Both ends are needed: the suffix alone would also match a named file that was deleted while
    // open.
    if (!unread && target.starts_with(prefix) &&
        target.ends_with(" (deleted)")) {
      return true;
    }
  }
  return false;
}

// One row of the failure table: how to prepare the scratch folder, what to run there, and what
// must come of it.
struct FailureCase {
  const char* name;
  // Called before old.csv is written and before the snapshot, so whatever it creates counts as the
  // state to be kept.
  std::function<void(const fs::path&)> setUp;
  std::string command;  // run in the scratch folder, which holds old.csv
  int exitStatus;
  // Compared whole, so a stray extra line fails the case too.
  std::string message;
};

// Status 1 stands for an export that could not be done and 2 for a command line that is refused;
// each message with status 2 ends by pointing to --help.
TEST(ExportFailuresTest, FailuresLeaveEverythingAsItWas) {
  const auto sample = [](const fs::path& dir) {
    board::WriteBoard(dir / "board", board::SampleUsers());
  };
  // Commands that limit the file size ignore XFSZ first; an ignored signal stays ignored in the
  // started program, and the write then fails with "File too large". The case that sends standard
  // output to the user file uses >> because > would make the shell empty the file before the
  // export began.
  const FailureCase cases[] = {
      {"no board",
       [](const fs::path& dir) { fs::create_directory(dir / "board"); },
       kExport + " -b board -o old.csv", 1,
       "rollcall-export: board/pxsysdat.sys: No such file or directory (no "
       "board in board; -b DIR names the board's folder)\n"},
      {"no board in the current folder", [](const fs::path&) {},
       kExport + " -o old.csv", 1,
       "rollcall-export: ./pxsysdat.sys: No such file or directory (no board "
       "in the current folder; -b DIR names the board's folder)\n"},
      {"a drive whose setting is not set",
       [](const fs::path& dir) {
         // The command removes ROLLCALL_DRIVE_C with env -u, so a value set where the tests run
         // cannot change the result.
         fs::create_directory(dir / "board");
         board::WriteFile(dir / "board/pxsysdat.sys",
                          board::SystemDataFile("C:\\BBS\\"));
       },
       "env -u ROLLCALL_DRIVE_C " + kExport + " -b board -o old.csv", 1,
       "rollcall-export: C:\\BBS\\pxusers.dat: No such file or directory "
       "(ROLLCALL_DRIVE_C, the folder of drive C:, is not set)\n"},
      {"board bytes in a message",
       [](const fs::path& dir) {
         fs::create_directory(dir / "board");
         // Covers each way a byte is shown: control bytes and 0x7F become escapes such as \x0D,
         // 0xE9 becomes the Greek theta in UTF-8 (CE 98), and the closing backslash becomes a
         // slash. An escape sequence from a board thus never reaches the terminal raw.
         board::WriteFile(dir / "board/pxsysdat.sys",
                          board::SystemDataFile("\x1B[31mX\r\n\xE9\x7F\\"));
       },
       kExport + " -b board -o old.csv", 1,
       "rollcall-export: board/\\x1B[31mX\\x0D\\x0A\xCE\x98\\x7F/"
       "pxusers.dat: Bad file name\n"},
      {"board bytes in a folder that is not there",
       [](const fs::path& dir) {
         fs::create_directory(dir / "board");
         // A printable name that merely does not exist gives the ordinary message, with 0xE9 again
         // shown as theta. The command says "board/", and the message must still have a single
         // slash.
         board::WriteFile(dir / "board/pxsysdat.sys",
                          board::SystemDataFile("us\xE9rs\\"));
       },
       kExport + " -b board/ -o old.csv", 1,
       "rollcall-export: board/us\xCE\x98rs/pxusers.dat: No such file or "
       "directory\n"},
      {"no user file",
       [](const fs::path& dir) {
         fs::create_directory(dir / "board");
         board::WriteFile(dir / "board/pxsysdat.sys",
                          board::SystemDataFile("USERS\\"));
         // The system data says USERS while the folder on disk is users; the message names the
         // folder as it is on disk, so the lookup goes past the difference in case.
         fs::create_directory(dir / "board/users");
       },
       kExport + " -b board -o old.csv", 1,
       "rollcall-export: board/users/pxusers.dat: No such file or directory\n"},
      {"unreadable user file",
       [](const fs::path& dir) {
         fs::create_directory(dir / "board");
         board::WriteFile(dir / "board/pxsysdat.sys",
                          board::SystemDataFile(""));
         // A folder in the file's place fails to read even for root, whom permission bits would
         // not stop.
         fs::create_directory(dir / "board/pxusers.dat");
       },
       kExport + " -b board -o old.csv", 1,
       "rollcall-export: board/pxusers.dat: Is a directory\n"},
      {"output folder missing", sample,
       kExport + " -b board -o missing/out.csv", 1,
       "rollcall-export: missing/out.csv: No such file or directory\n"},
      {"output the user file", sample,
       kExport + " -b board -o board/users/PXUSERS.DAT", 1,
       "rollcall-export: board/users/PXUSERS.DAT: Permission denied (a board "
       "file)\n"},
      {"output a link to the system data file",
       [&](const fs::path& dir) {
         sample(dir);
         // The target is relative to the link's own folder. The refusal has to come from the file
         // the link leads to, since the name link.csv gives nothing away.
         fs::create_symlink("board/pxsysdat.sys", dir / "link.csv");
       },
       kExport + " -b board -f sqlite -o link.csv", 1,
       "rollcall-export: link.csv: Permission denied (a board file)\n"},
      {"standard output the user file", sample,
       kExport + " -b board >> board/users/PXUSERS.DAT", 1,
       "rollcall-export: standard output: Permission denied (a board "
       "file)\n"},
      {"standard output full", sample, kExport + " -b board > /dev/full", 1,
       "rollcall-export: standard output: No space left on device\n"},
      {"a file size limit mid-way", sample,
       "trap '' XFSZ; ulimit -f 4; " + kExport +
           " -b board -f jsonl -o old.csv",
       1, "rollcall-export: old.csv: File too large\n"},
      {"bad option", sample, kExport + " -b board --colour", 2,
       "rollcall-export: unrecognized option '--colour'\n"
       "Try 'rollcall-export --help' for more information.\n"},
      {"unknown format", sample, kExport + " -b board --format xml -o old.csv",
       2,
       "rollcall-export: unknown format 'xml' (csv, jsonl, sqlite, xlsx or "
       "html)\nTry 'rollcall-export --help' for more information.\n"},
      {"xlsx to standard output", sample, kExport + " -b board -f xlsx", 2,
       "rollcall-export: the xlsx format needs an output file (--output "
       "FILE), never standard output\n"
       "Try 'rollcall-export --help' for more information.\n"},
      {"xlsx to a device", sample, kExport + " -b board -f xlsx -o /dev/null",
       1, "rollcall-export: /dev/null: the xlsx format needs a plain file\n"},
      {"xlsx past a file size limit", sample,
       "trap '' XFSZ; ulimit -f 4; " + kExport + " -b board -f xlsx -o old.csv",
       1, "rollcall-export: old.csv: a temporary file: File too large\n"},
      {"html past a file size limit", sample,
       "trap '' XFSZ; ulimit -f 4; " + kExport + " -b board -f html -o old.csv",
       1, "rollcall-export: old.csv: File too large\n"},
      {"unknown column", sample,
       kExport + " -b board --columns name,password -o old.csv", 2,
       "rollcall-export: unknown column 'password' (the columns: record, "
       "name, first_name, last_name, address, phone, security_level, "
       "times_on, uploads, downloads, k_uploaded, k_downloaded, last_on, "
       "last_on_iso, birth_date, birth_date_iso)\n"
       "Try 'rollcall-export --help' for more information.\n"},
      {"a column twice", sample,
       kExport + " -b board --columns name,record,name -o old.csv", 2,
       "rollcall-export: the column 'name' given twice\n"
       "Try 'rollcall-export --help' for more information.\n"},
      {"a private column in public", sample,
       kExport + " -b board --public --columns name,phone -o old.csv", 2,
       "rollcall-export: --public leaves out the column 'phone' (address, "
       "phone, birth_date and birth_date_iso)\n"
       "Try 'rollcall-export --help' for more information.\n"},
      {"sqlite to standard output", sample, kExport + " -b board -f sqlite", 2,
       "rollcall-export: the sqlite format needs an output file (--output "
       "FILE)\nTry 'rollcall-export --help' for more information.\n"},
      {"an operand", sample, kExport + " board", 2,
       "rollcall-export: unexpected argument 'board'\n"
       "Try 'rollcall-export --help' for more information.\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so nothing left by one can hide or cause a difference in the
    // next.
    ScopedTempDir dir;
    c.setUp(dir.path());
    board::WriteFile(dir / "old.csv", "old contents\n");
    // Must come after old.csv is written and before the run, or the comparison below would report
    // the test's own changes.
    const auto before = FolderSnapshot(dir.path());
    ProcessResult run = RunShell(dir.path(), c.command);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.output, c.message);
    EXPECT_EQ(FolderSnapshot(dir.path()), before);
  }
}

TEST(ExportFailuresTest,
     AnInterruptedOrKilledExportKeepsTheOldFileAndLeavesNoFile) {
  // One board serves all four runs, as it is costly to build and the export only reads it.
  ScopedTempDir dir;
  // Half a million records (160 MB): long enough to be interrupted.
  std::string block = board::UserFile(
      board::GeneratedUsers(100000, board::NameOrder::kScattered));
  // Lays out the folders and the system data; the user file is then overwritten with five copies
  // of the block, 5 x 100000 records.
  board::WriteBoard(dir / "board", {});
  std::string file;
  for (int i = 0; i < 5; ++i) file += block;
  board::WriteFile(dir / "board/users/PXUSERS.DAT", file);
  file.clear();
  block.clear();
  // SIGKILL cannot be caught, so no cleanup code runs: the new file vanishes only because it has
  // no name and the kernel frees it with its last descriptor.
  const struct {
    int signal;
    const char* format;
  } runs[] = {{SIGINT, "sqlite"},
              {SIGTERM, "sqlite"},
              {SIGKILL, "sqlite"},
              {SIGKILL, "jsonl"}};
  for (const auto& r : runs) {
    SCOPED_TRACE(std::to_string(r.signal) + " " + r.format);
    board::WriteFile(dir / "old.db", "old contents\n");
    testing::ProcessOptions options;
    options.workingDirectory = dir.path();
    // Tells a run that was really interrupted from one where the unnamed file was never seen.
    bool sent = false;
    options.whileRunning = [&](int pid, const fs::path&) {
      // The new file has no name: it shows only among the export's open
      // files, once the export has made it.
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (std::chrono::steady_clock::now() < deadline) {
        if (HoldsUnnamedFile(pid, dir.path())) {
          // Gives the export time to get into its writing, so the signal does not land just as the
          // file is made.
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          ::kill(pid, r.signal);
          sent = true;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    ProcessResult run = RunProcess(
        kExport, {"-b", "board", "-f", r.format, "-o", "old.db"}, options);
    ASSERT_TRUE(sent);
    // The shell's convention for a death by signal: 130 for SIGINT, 143 for SIGTERM, 137 for
    // SIGKILL.
    EXPECT_EQ(run.exitStatus, 128 + r.signal) << run.output;
    EXPECT_EQ(board::ReadFile(dir / "old.db"), "old contents\n");
    // The exact list also rules out a leftover journal or temporary file beside the database.
    EXPECT_EQ(testing::SortedNames(dir.path()),
              (std::vector<std::string>{"board", "old.db"}));
  }
}

TEST(ExportFailuresTest, AUserFileCutDuringTheExportFailsIt) {
  ScopedTempDir dir;
  // 30000 records (9.5 MB), exported to a pipe that is not read until the
  // file is cut: the export is held at its first rows, however busy the
  // machine, and reads the rest of the file only after the cut.
  for (const char* order : {"record", "name"}) {
    SCOPED_TRACE(order);
    const std::string users = "board/users/PXUSERS.DAT";
    // Written anew on each turn, because the turn before cut the user file short.
    board::WriteBoard(dir / "board", board::GeneratedUsers(
                                         30000, board::NameOrder::kScattered));
    // head returns once the first byte arrives, truncate then leaves about a third of the file,
    // and the last cat drains the pipe so the export can go on to find the cut. A pipeline reports
    // only its last command's status, so the export's own goes through the file "status".
    ProcessResult run = RunShell(
        dir.path(), "{ " + kExport + " -b board -f jsonl --order " + order +
                        "; echo $? >status; } | { head -c 1 >/dev/null; "
                        "truncate -s 3150000 " +
                        users + "; cat >/dev/null; }; cat status");
    // The rows went to /dev/null, so what remains is the message followed by the "1" read from the
    // status file.
    EXPECT_EQ(run.output, "rollcall-export: " + users +
                              ": changed while it was exported\n1\n");
  }
}

TEST(ExportFailuresTest, ASuccessfulExportReplacesTheOldFileKeepingItsMode) {
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", board::SampleUsers());
  board::WriteFile(dir / "out.csv", "old contents\n");
  ::chmod((dir / "out.csv").c_str(), 0640);
  ProcessResult run = RunShell(dir.path(), kExport + " -b board -o out.csv");
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_TRUE(board::ReadFile(dir / "out.csv").starts_with("record,name,"));
  // This is 0640, set before the run. A file made afresh under the common umask 022 would have
  // 0644, so the old mode must have been carried over.
  EXPECT_EQ(
      fs::status(dir / "out.csv").permissions(),
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A device is written as it stands, never replaced.
  EXPECT_EQ(RunShell(dir.path(), kExport + " -b board -o /dev/null").exitStatus,
            0);
  // Run as root, an export could really put a plain file in place of /dev/null; it must still be a
  // character device.
  struct stat status;
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(ExportFailuresTest, ANewFileTakesWhatTheUmaskLeavesOfReadAndWriteForAll) {
  // The expected mode is 0666 without the umask's bits: 027 takes away group write and everything
  // for others, which leaves 0640.
  struct Case {
    const char* umask;
    const char* arguments;
    const char* name;
    fs::perms mode;
  } cases[] = {
      {"002", "", "new.csv", static_cast<fs::perms>(0664)},
      {"027", "-f sqlite", "new.db", static_cast<fs::perms>(0640)},
      {"077", "-f jsonl", "new.jsonl", static_cast<fs::perms>(0600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder each time, so the output does not exist yet and no old mode can be taken over.
    ScopedTempDir dir;
    board::WriteBoard(dir / "board", board::SampleUsers());
    // The umask is set inside the shell, so it reaches the export but not the test process or the
    // later cases.
    ProcessResult run = RunShell(
        dir.path(), std::string("umask ") + c.umask + " && " + kExport +
                        " -b board " + c.arguments + " -o " + c.name);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(fs::status(dir / c.name).permissions(), c.mode);
  }
}

}  // namespace
}  // namespace rollcall
