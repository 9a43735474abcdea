// The real program against board files reached in ways the kernel makes:
// an overlay view of the board, the board's own links changing during the
// run, and standard output opened on a board file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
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
using Clock = std::chrono::steady_clock;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A host path as a DOS name for /F:, where `/` would start another option.
std::string DosNameOf(const fs::path& path) {
  std::string name = path.string();
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

std::string UserFileOf(int count, const std::string& prefix = "U ") {
  std::vector<RecordBuilder> users;
  for (int i = 0; i < count; ++i) {
    users.push_back(RecordBuilder().userName(prefix + std::to_string(i + 1)));
  }
  return board::UserFile(users);
}

// A board in `dir`: PXSYSDAT.SYS naming USERS\, and the user file in
// `users` (a folder of that name unless the test makes it otherwise).
void WriteSystemDataFile(const fs::path& dir) {
  board::WriteFile(dir / "PXSYSDAT.SYS", board::SystemDataFile("USERS\\"));
}

ProcessResult RunIn(const fs::path& dir, std::vector<std::string> arguments,
                    ProcessOptions options = {}) {
  options.workingDirectory = dir;
  return RunProcess(ROLLCALL_BINARY, arguments, options);
}

// The program refused its report target as a board file.
void ExpectRefused(const ProcessResult& result, bool reportFile) {
  EXPECT_EQ(result.exitStatus, 1) << result.output;
  const std::string report = "\r\nPermission denied in ROLLCALL while ";
  if (reportFile) {
    EXPECT_TRUE(
        result.output.starts_with("Error Occurred trying to write output to "))
        << result.output;
    EXPECT_TRUE(Contains(result.output, "Program aborted...\r\n" + report))
        << result.output;
  } else {
    EXPECT_TRUE(result.output.starts_with(report)) << result.output;
  }
}

// The overlay's folders: `lower` and `upper` seen as one on `mountPoint`.
struct Overlay {
  fs::path lower, upper, work, mountPoint;
};

// A run of the program with the overlay mounted, or why it could not be.
struct OverlayRun {
  std::string refusal;  // empty when the program ran
  ProcessResult result;
};

// Writes `text` to `file` whole, as the namespace's identity maps need.
bool WriteWhole(const char* file, const std::string& text) {
  const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) ==
                       static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

// In a child of its own: a mount namespace (and, for anyone but root, a
// user namespace in which the caller keeps its own ids, where Linux lets
// anyone mount an overlay), the overlay mounted there and the program run
// inside. The mount goes with the namespace when the child ends, whatever
// happens. Where even the namespace or the mount is refused (user
// namespaces switched off, a chroot, a kernel before 5.11), the refusal is
// returned for the test to skip with.
OverlayRun RunOverOverlay(const Overlay& overlay, const fs::path& home,
                          const std::vector<std::string>& arguments,
                          const ProcessOptions& options) {
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) return {"pipe failed", {}};
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return {"fork failed", {}};
  }
  if (child == 0) {
    ::close(channel[0]);
    std::string message;
    const auto refuse = [&](const char* step) {
      message = "E" + std::string(step) + ": " + std::strerror(errno);
    };
    const std::string mountOptions = "lowerdir=" + overlay.lower.string() +
                                     ",upperdir=" + overlay.upper.string() +
                                     ",workdir=" + overlay.work.string();
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      refuse("a mount namespace of the tests' own");
    } else if (uid != 0 && (!WriteWhole("/proc/self/setgroups", "deny") ||
                            !WriteWhole("/proc/self/uid_map",
                                        std::to_string(uid) + " " +
                                            std::to_string(uid) + " 1") ||
                            !WriteWhole("/proc/self/gid_map",
                                        std::to_string(gid) + " " +
                                            std::to_string(gid) + " 1"))) {
      refuse("the user namespace's own ids");
    } else {
      // So that the mount reaches no other namespace. In a chroot, where
      // "/" is no mount of its own, this fails, and the mount made by root
      // may then show in the namespace the tests came from too, until it
      // is unmounted below.
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
      if (::mount("overlay", overlay.mountPoint.c_str(), "overlay", 0,
                  mountOptions.c_str()) != 0) {
        refuse("an overlay mount");
      } else {
        try {
          ProcessResult result = RunIn(home, arguments, options);
          message =
              "R" + std::to_string(result.exitStatus) + "\n" + result.output;
        } catch (const std::exception& error) {
          message = std::string("Erunning the program: ") + error.what();
        }
        if (::umount2(overlay.mountPoint.c_str(), 0) != 0) {
          ::umount2(overlay.mountPoint.c_str(), MNT_DETACH);
        }
      }
    }
    const char* next = message.data();
    std::size_t left = message.size();
    while (left > 0) {
      const ssize_t written = ::write(channel[1], next, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) ::_exit(1);
      next += written;
      left -= static_cast<std::size_t>(written);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string message;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    message.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Overlayfs leaves its work folder without permissions, which an
  // ordinary user could not remove.
  std::error_code ignored;
  fs::permissions(overlay.work / "work", fs::perms::owner_all, ignored);

  OverlayRun run;
  if (message.starts_with("R")) {
    const std::size_t end = message.find('\n');
    run.result.exitStatus = std::stoi(message.substr(1, end - 1));
    run.result.output = message.substr(end + 1);
  } else if (message.starts_with("E")) {
    run.refusal = message.substr(1);
  } else {
    run.refusal = "the namespace's child ended with status " +
                  std::to_string(status) + " and no word";
  }
  return run;
}

TEST(BoardAliasTest, ABoardFileSeenThroughAnOverlayIsRefused) {
  struct Case {
    const char* name;
    bool boardThroughOverlay;  // else the report or printer goes through it
    bool printer;
    bool userFileMissing;
  } cases[] = {
      {"report through the overlay", false, false, false},
      {"printer through the overlay", false, true, false},
      {"board through the overlay, report on the upper file", true, false,
       false},
      {"board through the overlay, printer on the upper file", true, true,
       false},
      {"missing user file, made through the overlay", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    const fs::path board = dir / "board";
    for (const char* folder : {"board", "board/Users", "lower", "work", "M"}) {
      fs::create_directory(dir / folder);
    }
    WriteSystemDataFile(board);
    const std::string users = UserFileOf(40);
    if (!c.userFileMissing) {
      board::WriteFile(board / "Users" / "PXUSERS.DAT", users);
    }
    const Overlay overlay{dir / "lower", board / "Users", dir / "work",
                          dir / "M"};

    // The board is read from `home`; the target is the other view.
    fs::path home = board;
    fs::path target = dir / "M" / "PXUSERS.DAT";
    if (c.boardThroughOverlay) {
      home = dir / "view";
      fs::create_directory(home);
      WriteSystemDataFile(home);
      fs::create_directory_symlink(dir / "M", home / "USERS");
      target = board / "Users" / "PXUSERS.DAT";
    }
    ProcessOptions options;
    std::vector<std::string> arguments;
    if (c.printer) {
      options.environment.emplace_back("ROLLCALL_LPT1", target.string());
    } else {
      arguments.push_back("/F:" + DosNameOf(target));
    }
    const OverlayRun run = RunOverOverlay(overlay, home, arguments, options);
    if (!run.refusal.empty()) {
      GTEST_SKIP() << "the kernel refuses " << run.refusal;
    }
    ExpectRefused(run.result, !c.printer);
    if (c.userFileMissing) {
      EXPECT_FALSE(fs::exists(board / "Users" / "PXUSERS.DAT"));
    } else {
      EXPECT_EQ(board::ReadFile(board / "Users" / "PXUSERS.DAT"), users);
    }
  }
}

// Flips `link` between two folders until it goes, by renaming a fresh
// link over it, so that the name is never missing.
class LinkFlipper {
 public:
  LinkFlipper(const fs::path& link, const fs::path& first,
              const fs::path& second)
      : link_(link.string()),
        fresh_(link.string() + ".new"),
        targets_{first.string(), second.string()},
        thread_([this] { flip(); }) {}
  ~LinkFlipper() {
    stop_ = true;
    thread_.join();
  }
  LinkFlipper(const LinkFlipper&) = delete;
  LinkFlipper& operator=(const LinkFlipper&) = delete;

 private:
  void flip() {
    for (unsigned i = 0; !stop_; ++i) {
      ::unlink(fresh_.c_str());
      if (::symlink(targets_[i % 2].c_str(), fresh_.c_str()) == 0) {
        ::rename(fresh_.c_str(), link_.c_str());
      }
    }
  }

  std::string link_, fresh_;
  std::string targets_[2];
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

TEST(BoardAliasTest, TheUserFileReadIsTheOneProtectedWhileTheBoardLinkFlips) {
  ScopedTempDir dir;
  WriteSystemDataFile(dir.path());
  fs::create_directory(dir / "Real");
  fs::create_directory(dir / "Copy");
  // The two differ, so that the report shows which one the run read.
  const std::string real = UserFileOf(3, "REAL ");
  const std::string copy = UserFileOf(4, "COPY ");
  board::WriteFile(dir / "Real" / "PXUSERS.DAT", real);
  board::WriteFile(dir / "Copy" / "PXUSERS.DAT", copy);
  const std::string system = board::ReadFile(dir / "PXSYSDAT.SYS");
  fs::create_directory_symlink("Real", dir / "USERS");
  const std::string target = "/F:" + DosNameOf(dir / "Real" / "PXUSERS.DAT");

  int refused = 0, listed = 0;
  {
    LinkFlipper flipper(dir / "USERS", "Real", "Copy");
    const auto end = Clock::now() + std::chrono::seconds(2);
    for (int run = 0; run < 300 && Clock::now() < end; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      ProcessResult result = RunIn(dir.path(), {target});
      EXPECT_EQ(board::ReadFile(dir / "Copy" / "PXUSERS.DAT"), copy);
      EXPECT_EQ(board::ReadFile(dir / "PXSYSDAT.SYS"), system);
      const std::string now = board::ReadFile(dir / "Real" / "PXUSERS.DAT");
      if (result.exitStatus == 1) {
        // The run read the real file: it was refused and left as it was.
        EXPECT_TRUE(Contains(result.output, "Permission denied"))
            << result.output;
        EXPECT_EQ(now, real);
        ++refused;
      } else {
        // The run read the copy, so the real folder was not the board's:
        // the report went there and lists the copy's four users.
        ASSERT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_TRUE(Contains(now, "Total Entries: 4 ")) << now;
        EXPECT_TRUE(Contains(now, "COPY 4")) << now;
        board::WriteFile(dir / "Real" / "PXUSERS.DAT", real);
        ++listed;
      }
      if (::testing::Test::HasFailure()) break;
    }
  }
  RecordProperty("refused", refused);
  RecordProperty("listed", listed);
  EXPECT_GT(refused + listed, 10);
}

// Every file under `dir`, with its bytes and modification time.
std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(dir)) {
    std::string what = "folder";
    if (entry.is_regular_file()) {
      what =
          std::to_string(entry.last_write_time().time_since_epoch().count()) +
          " " + board::ReadFile(entry.path());
    }
    files[fs::relative(entry.path(), dir).string()] = what;
  }
  return files;
}

// Standard output on a board file, by any of the ways a shell opens it: the
// run writes nothing there, whatever the report's target and however early
// it ends, and says so in one line on standard error, as `cat` refuses an
// input that is its output.
TEST(BoardAliasTest, StandardOutputOnABoardFileIsNeverWritten) {
  struct Case {
    const char* redirection;
    const char* boardFile;  // as the refusal names it
    bool emptiedByTheShell;
    // Standard error is on the board file too: not even the refusal is
    // written.
    bool silent = false;
  } cases[] = {
      {"1<>Users/PXUSERS.DAT", "Users/PXUSERS.DAT", false},
      {">>Users/PXUSERS.DAT", "Users/PXUSERS.DAT", false},
      {">Users/PXUSERS.DAT", "Users/PXUSERS.DAT", true},
      {">>PXSYSDAT.SYS", "PXSYSDAT.SYS", false},
      {"1<>PXSYSDAT.SYS", "PXSYSDAT.SYS", false},
      {">PXSYSDAT.SYS", "PXSYSDAT.SYS", true},
      {"3<Users/PXUSERS.DAT >>/proc/self/fd/3", "Users/PXUSERS.DAT", false},
      {"3<PXSYSDAT.SYS 1<>/dev/fd/3", "PXSYSDAT.SYS", false},
      {">>HARD.LNK", "Users/PXUSERS.DAT", false},
      {">>SOFT.LNK", "PXSYSDAT.SYS", false},
      {">>Users/PXUSERS.DAT 2>&1", "Users/PXUSERS.DAT", false, true},
      {"1<>PXSYSDAT.SYS 2>>SOFT.LNK", "PXSYSDAT.SYS", false, true},
  };
  struct Target {
    const char* arguments;
    std::vector<std::pair<std::string, std::string>> environment;
  };
  const std::vector<Target> targets = {
      {"/F:R.LST", {}},
      {"/F:CON", {}},
      {"/F:CON /P:0", {{"ROLLCALL_CHARSET", "UTF-8"}}},
      {"", {{"ROLLCALL_LPT1", "|cat >PRINTED"}}},
      // Runs that end before the board is read.
      {"/F:R.LST", {{"ROLLCALL_CHARSET", "EBCDIC"}}},
      {"/F:CON", {{"ROLLCALL_LPT1_TIMEOUT", "never"}}},
  };
  for (const Case& c : cases) {
    for (const Target& target : targets) {
      SCOPED_TRACE(std::string(c.redirection) + " " + target.arguments);
      ScopedTempDir dir;
      WriteSystemDataFile(dir.path());
      fs::create_directory(dir / "Users");
      board::WriteFile(dir / "Users" / "PXUSERS.DAT", UserFileOf(40));
      fs::create_hard_link(dir / "Users" / "PXUSERS.DAT", dir / "HARD.LNK");
      fs::create_symlink("PXSYSDAT.SYS", dir / "SOFT.LNK");
      std::map<std::string, std::string> before = FilesUnder(dir.path());
      ProcessOptions options;
      options.workingDirectory = dir.path();
      options.environment = target.environment;
      const ProcessResult result = RunProcess(
          "/bin/sh",
          {"-c",
           std::string("exec \"$0\" ") + target.arguments + " " + c.redirection,
           ROLLCALL_BINARY},
          options);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.output,
                c.silent ? std::string()
                         : std::string("rollcall: standard output: Permission "
                                       "denied (the board file ./") +
                               c.boardFile + ")\n");
      std::map<std::string, std::string> after = FilesUnder(dir.path());
      if (c.emptiedByTheShell) {
        // The shell emptied it before the run began; the run left it so.
        EXPECT_EQ(board::ReadFile(dir / c.boardFile), "");
        after.erase(c.boardFile);
        before.erase(c.boardFile);
        for (const char* alias : {"HARD.LNK", "SOFT.LNK"}) {
          after.erase(alias);
          before.erase(alias);
        }
      }
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace
}  // namespace rollcall
