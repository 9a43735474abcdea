// The export onto a FAT volume, a DOS disk image mounted through FUSE
// with fusefat: a file system that keeps no Unix modes and cannot make a
// file without a name. Every format is written there, made and replaced.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/sample_users.h"
#include "support/folder_contents.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::RunShell;
using testing::ScopedTempDir;
using testing::SortedNames;

const std::string kExport = EXPORT_BINARY;

// Why FUSE cannot mount here, or empty when it can: a user may open
// /dev/fuse only where the machine lets them.
std::string WhyNoFuse() {
  const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    return std::string("FUSE cannot mount here: /dev/fuse: ") +
           std::strerror(errno);
  }
  ::close(fd);
  return {};
}

// A FAT image of its own mounted at `mount`, unmounted whatever happens.
class MountedFatImage {
 public:
  explicit MountedFatImage(const fs::path& dir) : mount_(dir / "fat") {
    fs::create_directory(mount_);
    const ProcessResult made =
        RunShell(dir, "mkfs.fat -C fat.img 16384 >/dev/null");
    if (made.exitStatus != 0) {
      failure_ = "mkfs.fat (dosfstools) failed: " + made.output;
      return;
    }
    const ProcessResult mounted = RunShell(dir, "fusefat -o rw+ fat.img fat");
    if (mounted.exitStatus != 0) {
      failure_ = "fusefat could not mount the image: " + mounted.output;
      return;
    }
    mounted_ = true;
  }
  ~MountedFatImage() {
    if (mounted_) {
      RunShell(mount_.parent_path(), "fusermount -u fat || fusermount3 -u fat");
    }
  }
  MountedFatImage(const MountedFatImage&) = delete;
  MountedFatImage& operator=(const MountedFatImage&) = delete;

  const std::string& failure() const { return failure_; }
  const fs::path& mount() const { return mount_; }

 private:
  fs::path mount_;
  bool mounted_ = false;
  std::string failure_;
};

TEST(ExportFatTest, EveryFormatIsWrittenAndReplacedOnAFatVolume) {
  if (const std::string why = WhyNoFuse(); !why.empty()) GTEST_SKIP() << why;
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", board::SampleUsers());
  MountedFatImage fat(dir.path());
  ASSERT_EQ(fat.failure(), "");
  const struct {
    const char* format;
    const char* file;
    std::string start;
  } formats[] = {{"csv", "U.CSV", "record,name,"},
                 {"jsonl", "U.JSONL", "{\""},
                 {"sqlite", "U.DB", std::string("SQLite format 3\0", 16)}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.format);
    // Made, then replaced over the first.
    for (int run = 0; run < 2; ++run) {
      const ProcessResult exported =
          RunShell(dir.path(),
                   kExport + " -b board -f " + f.format + " -o fat/" + f.file);
      EXPECT_EQ(exported.exitStatus, 0) << exported.output;
      EXPECT_EQ(exported.output, "");
      EXPECT_TRUE(board::ReadFile(fat.mount() / f.file).starts_with(f.start));
    }
  }
  // The database reads back whole, and nothing else is left there.
  const ProcessResult rows =
      RunShell(dir.path(), "sqlite3 fat/U.DB 'SELECT count(*) FROM users'");
  EXPECT_EQ(rows.output, "40\n");
  EXPECT_EQ(SortedNames(fat.mount()),
            (std::vector<std::string>{"U.CSV", "U.DB", "U.JSONL"}));
}

TEST(ExportFatTest, ABoardOnAFatVolumeIsExportedBesideItself) {
  if (const std::string why = WhyNoFuse(); !why.empty()) GTEST_SKIP() << why;
  ScopedTempDir dir;
  MountedFatImage fat(dir.path());
  ASSERT_EQ(fat.failure(), "");
  // Written file by file: a copy would set modes, which FAT refuses.
  fs::create_directories(fat.mount() / "BOARD/USERS");
  board::WriteFile(fat.mount() / "BOARD/PXSYSDAT.SYS",
                   board::SystemDataFile("USERS\\"));
  board::WriteFile(fat.mount() / "BOARD/USERS/PXUSERS.DAT",
                   board::UserFile(board::SampleUsers()));
  const std::string before =
      board::ReadFile(fat.mount() / "BOARD/USERS/PXUSERS.DAT");
  const ProcessResult exported = RunShell(
      dir.path(), kExport + " -b fat/BOARD -f sqlite -o fat/BOARD/USERS.DB");
  EXPECT_EQ(exported.exitStatus, 0) << exported.output;
  EXPECT_EQ(RunShell(dir.path(),
                     "sqlite3 fat/BOARD/USERS.DB "
                     "'SELECT count(*) FROM users'")
                .output,
            "40\n");
  // FAT knows no case: the user file's name in any case is the board's
  // file, and so is its folder's.
  for (const char* name :
       {"fat/BOARD/users/pxusers.dat", "fat/board/USERS/PXUSERS.DAT",
        "fat/board/pxsysdat.sys"}) {
    SCOPED_TRACE(name);
    const ProcessResult twin =
        RunShell(dir.path(), kExport + " -b fat/BOARD -o " + std::string(name));
    EXPECT_EQ(twin.exitStatus, 1);
    EXPECT_EQ(twin.output, "rollcall-export: " + std::string(name) +
                               ": Permission denied (a board file)\n");
  }
  EXPECT_EQ(board::ReadFile(fat.mount() / "BOARD/USERS/PXUSERS.DAT"), before);
}

}  // namespace
}  // namespace rollcall
