// The export's standard output and standard error on the board's own
// files, by any of the ways a shell opens them: nothing lands on the board,
// not even the message that refuses it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "board/board_builder.h"
#include "board/sample_users.h"
#include "support/folder_contents.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::FolderSnapshot;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::ScopedTempDir;

TEST(ExportBoardOutputTest, NothingLandsOnABoardFile) {
  struct Case {
    const char* redirection;
    const char* message;  // on standard error, which the test captures
  } cases[] = {
      {">>board/users/PXUSERS.DAT",
       "rollcall-export: standard output: Permission denied (a board file)\n"},
      {"1<>board/pxsysdat.sys",
       "rollcall-export: standard output: Permission denied (a board file)\n"},
      {">>board/users/PXUSERS.DAT 2>&1", ""},
      {"-o board/users/PXUSERS.DAT 2>>board/pxsysdat.sys", ""},
      {"3<board/users/PXUSERS.DAT 1<>/proc/self/fd/3 2>&1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirection);
    ScopedTempDir dir;
    board::WriteBoard(dir / "board", board::SampleUsers());
    const auto before = FolderSnapshot(dir.path());
    ProcessOptions options;
    options.workingDirectory = dir.path();
    const ProcessResult result =
        RunProcess("/bin/sh",
                   {"-c", std::string("exec \"$0\" -b board ") + c.redirection,
                    EXPORT_BINARY},
                   options);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, c.message);
    EXPECT_TRUE(FolderSnapshot(dir.path()) == before) << "the board changed";
  }
}

}  // namespace
}  // namespace rollcall
