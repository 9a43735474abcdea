// The export's named output, driven in-process so that a link can be
// changed between two of its steps: the folder found first is the folder
// written, and the new file has no name until it is complete.

#include "platform/export_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "dos/board_file_guard.h"
#include "platform/posix_host_directory.h"
#include "platform/run_error.h"
#include "support/folder_contents.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::ScopedTempDir;
using testing::SortedNames;

// Points the link `link` at `target` in one step.
void Repoint(const fs::path& link, const std::string& target) {
  const fs::path next = link.string() + ".next";
  fs::create_symlink(target, next);
  fs::rename(next, link);
}

const OpenedFileCheck kAnyFile = [](const OpenedIdentity&) {};

class ExportOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "users");
    fs::create_directories(dir_ / "scratch");
    board::WriteFile(dir_ / "users/PXUSERS.DAT", "the board's users\n");
    fs::create_symlink("scratch", dir_ / "DL");
    guard_ = BoardFileGuard(
        {GuardedFileAt(host_, (dir_ / "users/PXUSERS.DAT").string(), true)});
  }

  ScopedTempDir dir_;
  PosixHostDirectory host_;
  BoardFileGuard guard_;
};

TEST_F(ExportOutputTest, AFolderLinkTurnedToTheBoardMidwayLeavesTheBoardAlone) {
  board::WriteFile(dir_ / "scratch/PXUSERS.DAT", "an old output\n");
  int checks = 0;
  ExportOutput output = ExportOutput::File(
      (dir_ / "DL/PXUSERS.DAT").string(),
      [&](const OutputPlace& place) {
        guard_.checkEntry(place.folder, place.name, place.file);
        // Between the last check and the naming, as a racing link would.
        if (++checks == 2) Repoint(dir_ / "DL", "users");
      },
      kAnyFile);
  output.write("the export's rows\n");
  output.commit();
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(board::ReadFile(dir_ / "users/PXUSERS.DAT"), "the board's users\n");
  EXPECT_EQ(SortedNames(dir_ / "users"),
            std::vector<std::string>{"PXUSERS.DAT"});
  EXPECT_EQ(board::ReadFile(dir_ / "scratch/PXUSERS.DAT"),
            "the export's rows\n");
}

TEST_F(ExportOutputTest, TheLinkTurnedBeforeTheFirstCheckIsRefused) {
  Repoint(dir_ / "DL", "users");
  EXPECT_THROW(ExportOutput::File((dir_ / "DL/pxusers.dat").string(),
                                  [&](const OutputPlace& place) {
                                    guard_.checkEntry(place.folder, place.name,
                                                      place.file);
                                  },
                                  kAnyFile),
               RunError);
  EXPECT_EQ(SortedNames(dir_ / "users"),
            std::vector<std::string>{"PXUSERS.DAT"});
}

TEST_F(ExportOutputTest, AWriterPathReachesTheUnnamedFileUntilItIsNamed) {
  const auto none = [](const OutputPlace&) {};
  {
    ExportOutput output =
        ExportOutput::File((dir_ / "scratch/out.db").string(), none, kAnyFile);
    const std::string path = output.writerPath();
    ASSERT_FALSE(path.empty());
    std::ofstream(path) << "written by a library\n";
    EXPECT_EQ(SortedNames(dir_ / "scratch"), std::vector<std::string>());
    output.commit();
  }
  EXPECT_EQ(board::ReadFile(dir_ / "scratch/out.db"), "written by a library\n");
  {
    // Never committed: gone with the object, the old file kept.
    ExportOutput output =
        ExportOutput::File((dir_ / "scratch/out.db").string(), none, kAnyFile);
    std::ofstream(output.writerPath()) << "half an export\n";
  }
  EXPECT_EQ(SortedNames(dir_ / "scratch"), std::vector<std::string>{"out.db"});
  EXPECT_EQ(board::ReadFile(dir_ / "scratch/out.db"), "written by a library\n");
}

}  // namespace
}  // namespace rollcall
