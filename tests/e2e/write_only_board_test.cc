// Board files that grant writing but not reading, met by the real program
// as an ordinary user meets them. Root may read any file, so a run by root
// makes the program run as the unprivileged user nobody (through setpriv),
// with the board given to that user: the same rights, the same check.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "support/expected_banner.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::kBannerConsole;
using testing::ProcessResult;
using testing::RunProcess;
using testing::ScopedTempDir;

// The program run in `dir` by an ordinary user: this one, or nobody when
// this is root. Fails the test when root has no such user to become.
ProcessResult RunAsOrdinaryUser(const ScopedTempDir& dir,
                                const std::vector<std::string>& arguments) {
  testing::ProcessOptions options;
  options.workingDirectory = dir.path();
  if (::geteuid() != 0) return RunProcess(ROLLCALL_BINARY, arguments, options);
  const passwd* user = ::getpwnam("nobody");
  if (user == nullptr || user->pw_uid == 0) {
    ADD_FAILURE() << "run as root on a machine without the user nobody";
    return {};
  }
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    EXPECT_EQ(::lchown(entry.path().c_str(), user->pw_uid, user->pw_gid), 0);
  }
  EXPECT_EQ(::chown(dir.path().c_str(), user->pw_uid, user->pw_gid), 0);
  std::vector<std::string> command = {"--reuid=" + std::to_string(user->pw_uid),
                                      "--regid=" + std::to_string(user->pw_gid),
                                      "--clear-groups", ROLLCALL_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProcess("/usr/bin/setpriv", command, options);
}

TEST(WriteOnlyBoardTest, AFileThatCannotBeReadEndsTheRunAndIsLeftAsItWas) {
  struct Case {
    const char* file;  // made write-only
    std::string output;
  } cases[] = {
      // Opened as the board's own software opens it, for reading and
      // writing: the open succeeds, the read fails.
      {"pxsysdat.sys",
       "\r\nPath/File access error in ROLLCALL while reading "
       "pxsysdat.sys\r\n"},
      {"pxusers.dat",
       kBannerConsole +
           "Error Occurred tyring to read PXUSERS in the  path\r\n"
           "Program aborted...\r\n"
           "\r\n"
           "Path/File access error in ROLLCALL while opening pxusers.dat\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedTempDir dir;
    board::WriteFile(dir / "pxsysdat.sys", board::SystemDataFile(""));
    board::WriteFile(
        dir / "pxusers.dat",
        board::UserFile({board::RecordBuilder().userName("Ann Lee")}));
    const std::string before = board::ReadFile(dir / c.file);
    fs::permissions(dir / c.file, fs::perms::owner_write);
    ProcessResult result = RunAsOrdinaryUser(dir, {"/F:OUT.LST"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(fs::status(dir / c.file).permissions(), fs::perms::owner_write);
    fs::permissions(dir / c.file, fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(board::ReadFile(dir / c.file), before);
  }
}

}  // namespace
}  // namespace rollcall
