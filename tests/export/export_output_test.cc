// Where a named output lands: through links to the file they name, on a
// descriptor for its aliases, never on a board file or a name the board
// would take for one, and in the folder first found even when a link on
// its path changes while the export runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "board/board_builder.h"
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
using testing::ScopedTempDir;

// EXPORT_BINARY comes from the build; as a std::string it can be joined with + to the options in
// the cases below.
const std::string kExport = EXPORT_BINARY;
// Enough of the heading to tell an export from "old contents" or from a user file, without tying
// these tests to the full column list.
constexpr const char* kCsvHeading = "record,name,";

// The sample board at board/, its user file in board/users/; with
// `drive`, the user file is on drive C:, the folder drive/.
void WriteSampleBoard(const fs::path& dir, bool drive) {
  if (!drive) {
    board::WriteBoard(dir / "board", board::SampleUsers());
    return;
  }
  fs::create_directories(dir / "board");
  fs::create_directories(dir / "drive/users");
  // The system data file names the folder in capitals while the one on disk is drive/users, so the
  // drive cases hold only if folder names are matched without regard to case.
  board::WriteFile(dir / "board/pxsysdat.sys",
                   board::SystemDataFile("C:\\USERS\\"));
  board::WriteFile(dir / "drive/users/PXUSERS.DAT",
                   board::UserFile(board::SampleUsers()));
}

// The entries that `after` adds, removes or changes from `before`.
std::vector<std::string> Differences(
    const std::map<std::string, std::string>& before,
    const std::map<std::string, std::string>& after) {
  // Two passes: the first finds what is gone or altered, the second what is new. From {a:1, b:2}
  // to {a:1, b:3, c:4} the result is "changed b", "added c"; equal snapshots give an empty list.
  std::vector<std::string> names;
  for (const auto& [name, contents] : before) {
    const auto found = after.find(name);
    if (found == after.end())
      names.push_back("removed " + name);
    else if (found->second != contents)
      names.push_back("changed " + name);
  }
  for (const auto& [name, contents] : after) {
    if (!before.contains(name)) names.push_back("added " + name);
  }
  return names;
}

struct OutputCase {
  const char* name;
  // Goes to WriteSampleBoard; a case that sets it must also set ROLLCALL_DRIVE_C in its command,
  // or the user file is not found.
  bool drive;
  // Runs after the board is written and before the first snapshot, so the links and files it makes
  // count as already there.
  std::function<void(const fs::path&)> setUp;
  std::string command;  // run by the shell in the scratch folder
  int exitStatus;
  // Compared with the whole of what the shell run prints, standard error included. Empty means the
  // run must be silent.
  std::string message;
  // The one entry the run writes (the export's CSV); empty: none.
  std::string written;
};

TEST(ExportOutputTest, ANamedOutputLandsOnTheFileItNamesAndNeverOnTheBoard) {
  const auto link = [](std::string target, std::string name) {
    // Copies are captured because `target` and `name` are gone by the time the loop calls the
    // returned function.
    return [=](const fs::path& dir) {
      fs::create_directories(dir / "t");
      // Doubles as a bystander: where the link names t/new.csv, this file must keep its old
      // contents.
      board::WriteFile(dir / "t/x.csv", "old contents\n");
      // The target is stored as given, so a relative one is resolved from the folder that holds
      // the link.
      fs::create_symlink(target, dir / name);
    };
  };
  const auto nothing = [](const fs::path&) {};
  // Follows the output's name as it was typed, not the file it resolves to: a refusal through
  // link.csv names link.csv.
  const std::string refused = ": Permission denied (a board file)\n";
  // Descriptors on board files are opened with 3>> and 1<> because a plain > would have the shell
  // empty the file before the export starts, and the snapshots would differ whatever the export
  // did. In the last case a drive board keeps its user file under drive/, so pxusers.dat in board/
  // is an ordinary name and is written.
  const OutputCase cases[] = {
      {"a link to a file", false, link("t/x.csv", "link.csv"),
       kExport + " -b board -o link.csv", 0, "", "t/x.csv"},
      {"a link to a link to a file", false,
       [&](const fs::path& dir) {
         link("t/x.csv", "link.csv")(dir);
         // Resolved from t/, ../link.csv is the first link, which leads on to t/x.csv; read from
         // the scratch folder instead, it would point outside it.
         fs::create_symlink("../link.csv", dir / "t/again.csv");
       },
       kExport + " -b board -o t/again.csv", 0, "", "t/x.csv"},
      {"a link that names nothing", false, link("t/new.csv", "link.csv"),
       kExport + " -b board -o link.csv", 0, "", "t/new.csv"},
      {"an absolute link that names nothing", false,
       [](const fs::path& dir) {
         fs::create_directories(dir / "t");
         // The folder t exists and new.csv does not, so the run has to create the file at the
         // link's far end and leave the link in place.
         fs::create_symlink(dir / "t/new.csv", dir / "link.csv");
       },
       kExport + " -b board -o link.csv", 0, "", "t/new.csv"},
      {"/dev/stdout onto a file", false, nothing,
       kExport + " -b board -o /dev/stdout > out.csv", 0, "", "out.csv"},
      {"/proc/self/fd/1 onto a file", false, nothing,
       kExport + " -b board -o /proc/self/fd/1 > out.csv", 0, "", "out.csv"},
      {"/dev/fd/3 onto a file", false, nothing,
       kExport + " -b board -o /dev/fd/3 3> out.csv", 0, "", "out.csv"},
      {"a link to /dev/stdout onto a file", false,
       [](const fs::path& dir) {
         fs::create_symlink("/dev/stdout", dir / "link.csv");
       },
       kExport + " -b board -o link.csv > out.csv", 0, "", "out.csv"},
      {"/dev/fd/3 on the user file", false, nothing,
       kExport + " -b board -o /dev/fd/3 3>> board/users/PXUSERS.DAT", 1,
       "rollcall-export: /dev/fd/3" + refused, ""},
      {"/proc/self/fd/1 on the system data file", false, nothing,
       kExport + " -b board -o /proc/self/fd/1 1<> board/pxsysdat.sys", 1,
       "rollcall-export: /proc/self/fd/1" + refused, ""},
      {"a descriptor that is not open", false, nothing,
       kExport + " -b board -o /dev/fd/7", 1,
       "rollcall-export: /dev/fd/7: Bad file descriptor\n", ""},
      {"a hard link to the user file", false,
       [](const fs::path& dir) {
         // The name hard.csv has nothing of the board in it, so the refusal must come from the
         // file's identity, not from comparing names.
         fs::create_hard_link(dir / "board/users/PXUSERS.DAT",
                              dir / "hard.csv");
       },
       kExport + " -b board -o hard.csv", 1,
       "rollcall-export: hard.csv" + refused, ""},
      {"the user file's name in lower case", false, nothing,
       kExport + " -b board -o board/users/pxusers.dat", 1,
       "rollcall-export: board/users/pxusers.dat" + refused, ""},
      {"the system data file's name in upper case", false, nothing,
       kExport + " -b board -f sqlite -o board/PXSYSDAT.SYS", 1,
       "rollcall-export: board/PXSYSDAT.SYS" + refused, ""},
      {"the system data file's name in mixed case", false, nothing,
       kExport + " -b board -f jsonl -o board/PxSysDat.Sys", 1,
       "rollcall-export: board/PxSysDat.Sys" + refused, ""},
      {"a link that names a case twin of the user file", false,
       [](const fs::path& dir) {
         // Where file names are case-sensitive this link names nothing, as the board has
         // PXUSERS.DAT. There is no file to compare, so the name at the link's end has to give it
         // away.
         fs::create_symlink("board/users/pxusers.DAT", dir / "link.csv");
       },
       kExport + " -b board -o link.csv", 1,
       "rollcall-export: link.csv" + refused, ""},
      {"a drive board's user file in lower case", true, nothing,
       "ROLLCALL_DRIVE_C=drive " + kExport +
           " -b board -o drive/users/pxusers.dat",
       1, "rollcall-export: drive/users/pxusers.dat" + refused, ""},
      {"a drive board's user file by its own name", true, nothing,
       "ROLLCALL_DRIVE_C=drive " + kExport +
           " -b board -o drive/users/PXUSERS.DAT",
       1, "rollcall-export: drive/users/PXUSERS.DAT" + refused, ""},
      {"a drive board's system data file in upper case", true, nothing,
       "ROLLCALL_DRIVE_C=drive " + kExport + " -b board -o board/PXSYSDAT.SYS",
       1, "rollcall-export: board/PXSYSDAT.SYS" + refused, ""},
      {"a drive board's user file name in its home folder", true, nothing,
       "ROLLCALL_DRIVE_C=drive " + kExport + " -b board -o board/pxusers.dat",
       0, "", "board/pxusers.dat"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteSampleBoard(dir.path(), c.drive);
    c.setUp(dir.path());
    // Taken after setUp, so the differences found later are the command's own doing.
    auto expected = FolderSnapshot(dir.path());
    const ProcessResult run = testing::RunShell(dir.path(), c.command);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.output;
    EXPECT_EQ(run.output, c.message);
    auto after = FolderSnapshot(dir.path());
    // If the file was not made, after[c.written] adds an empty entry and the heading check fails.
    // Copying the entry into `expected` then takes it out of the comparison, which is left to
    // judge the other entries.
    if (!c.written.empty()) {
      EXPECT_TRUE(after[c.written].starts_with(kCsvHeading));
      expected[c.written] = after[c.written];
    }
    // The board as it was, every link left a link, nothing else made.
    EXPECT_EQ(Differences(expected, after), std::vector<std::string>());
  }
}

// The folder link DL flips between a scratch folder and the board's user
// folder while export after export writes DL/PXUSERS.DAT: each run writes
// the scratch folder's file or is refused, and the board stays as it was.
TEST(ExportOutputTest, AFolderLinkFlippedWhileRunsGoOnNeverLeadsToTheBoard) {
  ScopedTempDir dir;
  WriteSampleBoard(dir.path(), false);
  fs::create_directory(dir / "scratch");
  fs::create_symlink("scratch", dir / "DL");
  // Just the board is compared: DL and the scratch folder are meant to change.
  const auto board = FolderSnapshot(dir / "board");
  std::atomic<bool> stop = false;
  std::thread flipper([&] {
    const fs::path next = dir / "DL.next";
    // DL starts out on scratch, so the first flip turns it to the board.
    for (bool toBoard = true; !stop; toBoard = !toBoard) {
      std::error_code ignored;
      // The rename below normally uses up DL.next; one left behind would make create_symlink fail.
      fs::remove(next, ignored);
      fs::create_symlink(toBoard ? "board/users" : "scratch", next);
      // Renaming replaces the link itself in one step, so DL exists at every moment. Removing and
      // recreating it would leave gaps in which a run could fail with some other message than the
      // one expected below.
      fs::rename(next, dir / "DL");
    }
  });
  int written = 0;
  int refused = 0;
  for (int i = 0; i < 500; ++i) {
    testing::ProcessOptions options;
    options.workingDirectory = dir.path();
    const ProcessResult run =
        RunProcess(kExport, {"-b", "board", "-o", "DL/PXUSERS.DAT"}, options);
    if (run.exitStatus == 0) {
      ++written;
    } else {
      ++refused;
      // A run that fails must fail as a refusal; an error from a half-seen path does not pass.
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.output,
                "rollcall-export: DL/PXUSERS.DAT: Permission denied (a board "
                "file)\n");
    }
    // Checked after each run, so the failure names the first run that did harm.
    if (FolderSnapshot(dir / "board") != board) {
      ADD_FAILURE() << "run " << i << " wrote on the board";
      // Leaves the loop, not the test: the flipper must still be stopped and joined, since
      // destroying a running std::thread ends the program.
      break;
    }
  }
  // Must come before the join, which would otherwise wait forever.
  stop = true;
  flipper.join();
  // Falls short if the loop broke off: harm found at i = 10 leaves a sum of 11.
  EXPECT_EQ(written + refused, 500);
  // Nothing but the output in the scratch folder.
  for (const auto& entry : fs::directory_iterator(dir / "scratch")) {
    // A temporary file left behind by some run would show up here under another name.
    EXPECT_EQ(entry.path().filename(), "PXUSERS.DAT");
    EXPECT_TRUE(board::ReadFile(entry.path()).starts_with(kCsvHeading));
  }
}

}  // namespace
}  // namespace rollcall
