#include "dos/board_file_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix_host_directory.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::ErrorOf;
using testing::ScopedTempDir;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// On the real host, for its links: a board in board/ whose system data file
// is there and whose user file is not yet; beside it a link to the board's
// folder, links to the system data file, and other files.
class BoardFileGuardTest : public ::testing::Test {
 protected:
  BoardFileGuardTest() {
    fs::create_directories(dir_ / "board");
    fs::create_directories(dir_ / "elsewhere");
    WriteFile(dir_ / "board/pxsysdat.sys", "system");
    WriteFile(dir_ / "board/other.txt", "other");
    WriteFile(dir_ / "elsewhere/pxusers.dat", "users elsewhere");
    fs::create_directory_symlink("board", dir_ / "alias");
    fs::create_symlink("board/pxsysdat.sys", dir_ / "link.sys");
    fs::create_hard_link(dir_ / "board/pxsysdat.sys", dir_ / "hard.sys");
    guard_ =
        BoardFileGuard({GuardedFileAt(host_, at("board/pxsysdat.sys"), true),
                        GuardedFileAt(host_, at("board/pxusers.dat"), false)});
  }

  std::string at(const std::string& relative) const {
    return (dir_ / relative).string();
  }

  ScopedTempDir dir_;
  PosixHostDirectory host_;
  BoardFileGuard guard_;
};

TEST_F(BoardFileGuardTest, RefusesEveryPathToABoardFileAndNoOther) {
  struct Case {
    const char* path;
    bool refused;
  } cases[] = {
      {"board/pxsysdat.sys", true},
      {"alias/pxsysdat.sys", true},  // through a linked folder
      {"link.sys", true},            // a link to the file
      {"hard.sys", true},            // another name of the same file
      {"board/./pxsysdat.sys", true},
      // A board file that is there is known by what it is, not its name.
      {"board/PXSYSDAT.SYS", false},
      {"elsewhere/pxsysdat.sys", false},
      // One that is not there yet by where it would be made: any case of
      // its name in its folder, however the folder is reached.
      {"board/pxusers.dat", true},
      {"board/PxUsers.DAT", true},
      {"alias/PXUSERS.DAT", true},
      {"elsewhere/pxusers.dat", false},
      {"board/pxusers.dat.new", false},
      {"board/other.txt", false},
      {"board/new.csv", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ErrorOf([&] { guard_.checkPath(host_, at(c.path)); }),
              c.refused ? "Permission denied" : "(no error)");
  }
}

TEST_F(BoardFileGuardTest, RefusesAnOpenedBoardFileAndNoOther) {
  struct Case {
    const char* path;
    bool refused;
  } cases[] = {
      {"board/pxsysdat.sys", true},
      {"hard.sys", true},
      {"board/other.txt", false},
      {"elsewhere/pxusers.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ErrorOf([&] {
                guard_.checkOpened(host_.identity({nullptr, at(c.path)}));
              }),
              c.refused ? "Permission denied" : "(no error)");
  }
  // A file that cannot be looked at is not known to be a board file.
  EXPECT_EQ(ErrorOf([&] { guard_.checkOpened(std::nullopt); }), "(no error)");
}

TEST_F(BoardFileGuardTest, AFileInAHeldFolderIsGuardedAsTheFolderHoldsIt) {
  const auto folder = host_.holdFolder(at("board"));
  const BoardFileGuard guard(
      {GuardedFileIn(host_, *folder, "pxsysdat.sys", true),
       GuardedFileIn(host_, *folder, "PXUSERS.DAT", false)});
  // The folder is held, not its name: a folder put in its place later is
  // another.
  fs::rename(dir_ / "board", dir_ / "moved");
  fs::create_directory(dir_ / "board");
  for (const char* path :
       {"moved/pxsysdat.sys", "hard.sys", "moved/pxusers.dat"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ErrorOf([&] { guard.checkPath(host_, at(path)); }),
              "Permission denied");
  }
  for (const char* path : {"board/pxsysdat.sys", "board/pxusers.dat"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ErrorOf([&] { guard.checkPath(host_, at(path)); }), "(no error)");
  }
}

}  // namespace
}  // namespace rollcall
