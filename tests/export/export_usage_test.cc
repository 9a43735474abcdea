// The export's own command line texts: what --help and --version write,
// where, and a write of them that fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/board_builder.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::ScopedTempDir;

// A shell command run in `dir`, its standard error kept apart in err.txt.
ProcessResult Shell(const ScopedTempDir& dir, const std::string& command) {
  return testing::RunShell(dir.path(), command + " 2>err.txt");
}

// The version both programs carry: the last word of rollcall's first line.
std::string Version() {
  ScopedTempDir dir;
  const std::string output =
      Shell(dir, std::string(ROLLCALL_BINARY) + " --version").output;
  const std::string first = output.substr(0, output.find('\n'));
  return first.substr(first.rfind(' ') + 1);
}

TEST(ExportUsageTest, HelpAndVersionGoToStandardOutputAndTouchNothing) {
  const std::string version = Version();
  ASSERT_FALSE(version.empty());
  // Asked for, they win over the other options of a run, a board that is
  // not there and an output file included.
  for (const char* arguments : {"--help", "--help -b nowhere -f sqlite",
                                "--version", "-o out.csv --version"}) {
    SCOPED_TRACE(arguments);
    ScopedTempDir dir;
    ProcessResult run =
        Shell(dir, std::string(EXPORT_BINARY) + " " + arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(board::ReadFile(dir / "err.txt"), "");
    if (std::string(arguments).find("--help") != std::string::npos) {
      EXPECT_TRUE(run.output.starts_with("Usage: rollcall-export "))
          << run.output;
      for (const char* option : {"--board", "--format", "--output", "--order",
                                 "--spreadsheet", "--help", "--version"}) {
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
      }
    } else {
      EXPECT_TRUE(run.output.starts_with("rollcall-export " + version + "\n"))
          << run.output;
    }
    EXPECT_TRUE(run.output.ends_with("\n"));
    // Nothing made but the error file the shell opened.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()),
                            fs::directory_iterator()),
              1);
  }
}

TEST(ExportUsageTest, AFailedWriteOfHelpOrVersionIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    ScopedTempDir dir;
    ProcessResult run =
        Shell(dir, std::string(EXPORT_BINARY) + " " + option + " >/dev/full");
    EXPECT_EQ(run.exitStatus, 1);
    const std::string error = board::ReadFile(dir / "err.txt");
    EXPECT_TRUE(error.starts_with("rollcall-export: ")) << error;
    EXPECT_TRUE(error.ends_with("\n")) << error;
  }
}

}  // namespace
}  // namespace rollcall
