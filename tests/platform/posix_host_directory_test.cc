/*
 * Opens, reads, creates and replaces real host files through DOS names, to pin down how
 * DosFileSystem and PosixHostDirectory behave together. A test usually prepares files under a
 * fresh directory with std::filesystem, reaches them through drive T:, then checks the bytes, the
 * directory listing or the message of the RunError thrown. The listing matters as much as the
 * error, since it shows whether a stray file was created or a name changed its case. Tests about
 * access rights run their core through AsOrdinaryUser, and the one about open modes watches the
 * directory with inotify.
 */
#include "platform/posix_host_directory.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dos/dos_file_system.h"
#include "dos/host_messages.h"
#include "platform/fixed_environment.h"
#include "support/folder_contents.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using testing::ErrorOf;
using testing::FixedEnvironment;
using testing::SortedNames;

// Replaces whatever the file held. The stream is a temporary, so the bytes are flushed and the
// file is closed before this returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Opens the file anew on each call, so it shows what the host holds at that moment, even while a
// sink is still open. A missing file reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadAt(RandomAccessFile& file, std::int64_t offset,
                   std::size_t size) {
  // The filler is neither zero nor a byte the tests expect, so a zero in the result was put there
  // by readAt and is not left over from the buffer.
  std::string bytes(size, '#');
  file.readAt(offset, bytes);
  return bytes;
}

constexpr const char* kNoOrdinaryUser =
    "run as root on a machine without the unprivileged user nobody: access "
    "rights cannot be tried";

// The part of a test that needs ordinary access rights, which root does not
// meet. Run by an ordinary user, it runs as it is; run by root, it runs in
// a child that has dropped to the unprivileged user nobody (groups, group
// and user), and `paths` are given to that user first, so that their
// owner's rights are nobody's. Returns what `part` returns, a RunError's
// message when it throws one, or why the child failed; nullopt when root
// has no unprivileged user to become.
std::optional<std::string> AsOrdinaryUser(
    const std::vector<fs::path>& paths,
    const std::function<std::string()>& part) {
  // Turns a RunError into text because an exception cannot cross from the child to the parent;
  // only the bytes in the pipe do.
  auto run = [&]() -> std::string {
    try {
      return part();
    } catch (const RunError& error) {
      // The prefix keeps an error that escapes `part` from equalling the bare message a test
      // expects from ErrorOf, so a throw at the wrong step fails the test.
      return "RunError: " + ProgramMessage(error);
    }
  };
  if (::geteuid() != 0) return run();
  const passwd* user = ::getpwnam("nobody");
  // A nobody with user id 0 would still have root's rights, so it counts as having no ordinary
  // user.
  if (user == nullptr || user->pw_uid == 0) return std::nullopt;
  const uid_t uid = user->pw_uid;
  const gid_t gid = user->pw_gid;
  // Must come before the child drops its rights, as giving files away takes root. lchown changes a
  // link itself, not its target.
  for (const fs::path& path : paths) {
    if (::lchown(path.c_str(), uid, gid) != 0) {
      return "cannot give " + path.string() + " to nobody";
    }
  }
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  // The child works on a copy of the test's memory, so nothing `part` changes there reaches the
  // parent. It leaves through _exit, which skips the fixture's destructors and the exit handlers;
  // those run in the parent alone.
  if (child == 0) {
    ::close(ends[0]);
    std::string result;
    // The user id goes last: once it is dropped, the process may no longer change its groups. The
    // chain stops at the first call that fails.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 ||
        ::setuid(uid) != 0 || ::geteuid() != uid) {
      result = std::string("cannot become nobody: ") + std::strerror(errno);
    } else {
      result = run();
    }
    const char* next = result.data();
    std::size_t left = result.size();
    // A pipe may take fewer bytes than offered, so the rest is sent again from where the last
    // write stopped.
    while (left > 0) {
      const ssize_t written = ::write(ends[1], next, left);
      if (written <= 0) break;
      next += written;
      left -= static_cast<std::size_t>(written);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string result;
  char buffer[256];
  // Reads until end of file, which comes only once no process holds the write end; that is why the
  // parent closes its own copy first. Reading before waitpid also keeps a long result from filling
  // the pipe and blocking the child for good.
  for (;;) {
    const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal may have sent nothing or half a text, so its result is dropped for
  // this message.
  if (!WIFEXITED(status)) return "the ordinary user's part did not end";
  return result;
}

// The board's files through the DOS file system over the real host
// directory: a board under drive T:, which stands for a fresh directory.
class PosixHostDirectoryTest : public ::testing::Test {
 protected:
  // LPT1 is mapped to a plain file in the same directory, so what a test prints can be read back
  // with ReadFile.
  PosixHostDirectoryTest()
      : files_(host_, FixedEnvironment(
                          {{"ROLLCALL_DRIVE_T", dir_.path().string()},
                           {"ROLLCALL_LPT1", (dir_ / "printer").string()}})) {}

  // Members are built in this order, and files_ is built from the other two: it needs the path of
  // dir_ and takes host_. Keep files_ last.
  testing::ScopedTempDir dir_;
  PosixHostDirectory host_;
  DosFileSystem files_;
};

TEST_F(PosixHostDirectoryTest, FindsFilesAndDirectoriesWhateverTheirCase) {
  fs::create_directories(dir_ / "BOARD" / "Data");
  WriteFile(dir_ / "BOARD" / "Data" / "PXUSERS.DAT", "records");
  for (const char* name :
       {"T:\\BOARD\\Data\\PXUSERS.DAT", "T:\\board\\data\\pxusers.dat",
        "t:/Board/DATA\\PxUsers.Dat", "T:board\\data/PXUSERS.dat"}) {
    // Between them the names vary the case of the drive, directories and file, mix both slashes,
    // and leave out the slash after the drive, which still starts at the drive's directory.
    SCOPED_TRACE(name);
    auto file = files_.openUserFile(name);
    EXPECT_EQ(file->length(), 7);
    EXPECT_EQ(ReadAt(*file, 0, 7), "records");
  }
  // A lookup that missed would have created a second file under the other spelling.
  EXPECT_EQ(SortedNames(dir_ / "BOARD" / "Data"),
            std::vector<std::string>{"PXUSERS.DAT"});
}

TEST_F(PosixHostDirectoryTest, TheExactNameComesFirstThenTheFirstInByteOrder) {
  WriteFile(dir_ / "users.lst", "lower");
  WriteFile(dir_ / "Users.lst", "mixed");
  WriteFile(dir_ / "USERS.LST", "upper");
  EXPECT_EQ(ReadAt(*files_.openUserFile("T:users.lst"), 0, 5), "lower");
  EXPECT_EQ(ReadAt(*files_.openUserFile("T:Users.lst"), 0, 5), "mixed");
  // No file has exactly this name, so byte order decides: USERS.LST precedes Users.lst because 'S'
  // (0x53) is less than 's' (0x73), and users.lst comes last.
  EXPECT_EQ(ReadAt(*files_.openUserFile("T:USERS.lst"), 0, 5), "upper");
}

TEST_F(PosixHostDirectoryTest, RelativeNamesStartInTheCurrentDirectory) {
  fs::create_directory(dir_ / "board");
  WriteFile(dir_ / "board" / "pxusers.dat", "x");
  // These names carry no drive, so the T: mapping plays no part and the lookup starts from the
  // process's current directory.
  testing::ScopedCurrentDir here(dir_.path());
  EXPECT_EQ(files_.openUserFile("BOARD\\PXUSERS.DAT")->length(), 1);
  EXPECT_EQ(files_.openUserFile(".\\board\\..\\board\\pxusers.dat")->length(),
            1);
}

TEST_F(PosixHostDirectoryTest,
       MissingBoardFilesAreCreatedEmptyUnderTheNameGiven) {
  fs::create_directory(dir_ / "Board");
  auto records = files_.openUserFile("T:\\BOARD\\PxUsers.Dat");
  EXPECT_EQ(records->length(), 0);
  EXPECT_EQ(ReadAt(*records, 0, 3), std::string(3, '\0'));
  auto bytes = files_.openSystemDataFile("T:pxsysdat.sys");
  EXPECT_EQ(bytes->length(), 0);
  // The existing directory was matched as Board although BOARD was asked for, while the new file
  // keeps the exact case of the request.
  EXPECT_EQ(SortedNames(dir_ / "Board"),
            std::vector<std::string>{"PxUsers.Dat"});
  EXPECT_TRUE(fs::is_regular_file(dir_ / "pxsysdat.sys"));
  EXPECT_EQ(fs::file_size(dir_ / "pxsysdat.sys"), 0u);
}

TEST_F(PosixHostDirectoryTest, AMissingDirectoryIsPathNotFound) {
  WriteFile(dir_ / "plain", "not a directory");
  // In turn: a directory that does not exist, a plain file used as a directory, another absent
  // directory, and a drive with no entry in the environment.
  for (const char* name : {"T:\\NOBOARD\\pxusers.dat", "T:\\plain\\pxusers.dat",
                           "T:\\BOARDpxusers.dat\\x", "Q:\\pxusers.dat"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { files_.openUserFile(name); }), "Path not found");
    EXPECT_EQ(ErrorOf([&] { files_.openSystemDataFile(name); }),
              "Path not found");
    EXPECT_EQ(ErrorOf([&] { files_.openOutput(name); }), "Path not found");
  }
  EXPECT_EQ(SortedNames(dir_.path()), std::vector<std::string>{"plain"});
}

TEST_F(PosixHostDirectoryTest, BadFileNamesTouchNothing) {
  using namespace std::string_literals;
  // The s suffix keeps the length of each literal, so the bytes after an embedded NUL stay in the
  // name. BOARD does not exist here, yet the answer is a bad name and not a missing path: the name
  // is judged first.
  for (const std::string& name :
       {"T:*.lst"s, "T:USERS.LS?"s, "T:\\BOARD\0\0pxusers.dat"s,
        "T:\\\x01pxusers.dat"s, "T:\\"s, "T:"s}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { files_.openOutput(name); }), "Bad file name");
    EXPECT_EQ(ErrorOf([&] { files_.openUserFile(name); }), "Bad file name");
  }
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(PosixHostDirectoryTest, ReadsPastTheEndAreZeroBytes) {
  WriteFile(dir_ / "short.dat", "abcde");
  auto file = files_.openUserFile("T:short.dat");
  EXPECT_EQ(ReadAt(*file, 0, 5), "abcde");
  // Starts inside the file and runs over its end: two bytes remain from offset 3, so four of the
  // six are zeros. The expected string needs its length given, or it would stop at the first NUL.
  EXPECT_EQ(ReadAt(*file, 3, 6), std::string("de\0\0\0\0", 6));
  EXPECT_EQ(ReadAt(*file, 5, 2), std::string(2, '\0'));
  EXPECT_EQ(ReadAt(*file, 1000, 4), std::string(4, '\0'));
}

TEST_F(PosixHostDirectoryTest, LengthIsTheHostsLengthAtTheTimeAsked) {
  const fs::path path = dir_ / "big.dat";
  WriteFile(path, "");
  // The file stays open while its size changes below, so a length remembered from the opening
  // would fail.
  auto file = files_.openUserFile("T:big.dat");
  EXPECT_EQ(file->length(), 0);
  struct Case {
    std::uintmax_t size;
    std::int64_t length;
  } cases[] = {
      {630, 630},
      {0x7fffffff, 0x7fffffff},
      {0x80000005, 0x80000005},
      {0x100000003, 0x100000003},
  };
  // The sizes straddle the 32-bit limits: 0x80000005 would turn negative in a signed 32-bit
  // length, and 0x100000003 would be cut down to 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    fs::resize_file(path, c.size);  // sparse: no disk space taken
    EXPECT_EQ(file->length(), c.length);
  }
}

TEST_F(PosixHostDirectoryTest, AReadOnlySystemFileIsReadAndLeftUntouched) {
  const fs::path path = dir_ / "PXSYSDAT.SYS";
  const std::string bytes(300, 'b');
  WriteFile(path, bytes);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read |
                            fs::perms::others_read);
  // A fixed time far in the past makes a later write show as a changed modification time, even if
  // it wrote the same bytes.
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  {
    auto file = files_.openSystemDataFile("T:\\pxsysdat.sys");
    EXPECT_EQ(file->length(), 300);
    EXPECT_EQ(ReadAt(*file, 244, 56), std::string(56, 'b'));
  }
  struct stat status;
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(status.st_mtim.tv_nsec, 0);
  EXPECT_EQ(ReadFile(path), bytes);
}

// The kinds of closing that the host reported for the entries of `dir`
// while `call` ran: whether any was opened for writing, and whether any
// was opened for reading alone.
struct Closings {
  bool afterWrite = false;
  bool afterRead = false;
};

template <class Call>
Closings ClosingsDuring(const fs::path& dir, Call&& call) {
  // Nonblocking, so that the read loop ends when the queue is empty instead of waiting for another
  // event. The watch must be in place before `call` runs, as earlier closings are not reported.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(::inotify_add_watch(watch, dir.c_str(),
                                IN_CLOSE_WRITE | IN_CLOSE_NOWRITE),
            0);
  call();
  Closings seen;
  // The buffer is read through inotify_event pointers, so it needs that type's alignment.
  alignas(inotify_event) char events[4096];
  ssize_t got;
  while ((got = ::read(watch, events, sizeof events)) > 0) {
    for (char* at = events; at < events + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_CLOSE_WRITE) != 0) seen.afterWrite = true;
      if ((event->mask & IN_CLOSE_NOWRITE) != 0) seen.afterRead = true;
      // Records vary in length: a fixed header, then `len` bytes for the name, padding included.
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  return seen;
}

TEST_F(PosixHostDirectoryTest, TheSystemDataFileIsOpenedForReadingAlone) {
  const auto expectReadAlone = [&](const std::string& name) {
    SCOPED_TRACE(name);
    // The returned file is a temporary that dies inside the lambda, so its closing falls within
    // the watched time.
    const Closings seen = ClosingsDuring(
        dir_.path(), [&] { files_.openSystemDataFile("T:" + name); });
    EXPECT_FALSE(seen.afterWrite);
    EXPECT_TRUE(seen.afterRead);
  };
  expectReadAlone("pxsysdat.sys");  // missing: created empty
  EXPECT_EQ(SortedNames(dir_.path()), std::vector<std::string>{"pxsysdat.sys"});
  // Written outside the watched call, so this helper's own closing for writing is not counted.
  WriteFile(dir_ / "pxsysdat.sys", std::string(300, 'b'));
  expectReadAlone("PXSYSDAT.SYS");
  // A link in its place is no way to a file opened for writing either.
  fs::create_symlink("pxsysdat.sys", dir_ / "link.sys");
  expectReadAlone("link.sys");
}

TEST_F(PosixHostDirectoryTest, AWriteOnlySystemFileIsOpenedButCannotBeRead) {
  const fs::path path = dir_ / "pxsysdat.sys";
  WriteFile(path, "secret");
  fs::permissions(path, fs::perms::owner_write);
  // The directory is handed over as well, since the child has to look the name up in it.
  const std::optional<std::string> error =
      AsOrdinaryUser({dir_.path(), path}, [&] {
        auto file = files_.openSystemDataFile("T:pxsysdat.sys");
        // ErrorOf surrounds the read alone: opening has to succeed, and a refusal there would come
        // back with the "RunError: " prefix.
        return ErrorOf([&] { ReadAt(*file, 0, 6); });
      });
  if (!error) GTEST_SKIP() << kNoOrdinaryUser;
  EXPECT_EQ(*error, "Path/File access error");
}

TEST_F(PosixHostDirectoryTest, AnUnreadableUserFileIsAnAccessError) {
  WriteFile(dir_ / "pxusers.dat", "x");
  fs::permissions(dir_ / "pxusers.dat", fs::perms::none);
  const std::optional<std::string> error = AsOrdinaryUser(
      {dir_.path(), dir_ / "pxusers.dat"},
      [&] { return ErrorOf([&] { files_.openUserFile("T:pxusers.dat"); }); });
  if (!error) GTEST_SKIP() << kNoOrdinaryUser;
  EXPECT_EQ(*error, "Path/File access error");
}

TEST_F(PosixHostDirectoryTest, ADirectoryIsNoFile) {
  fs::create_directory(dir_ / "Reports");
  EXPECT_EQ(ErrorOf([&] { files_.openOutput("T:REPORTS"); }),
            "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { files_.openUserFile("T:reports"); }),
            "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { files_.openSystemDataFile("T:Reports"); }),
            "Path/File access error");
}

TEST_F(PosixHostDirectoryTest, OutputReplacesAnExistingFileOfAnotherCase) {
  // Longer than the new text, so any old bytes left behind would show at the end.
  WriteFile(dir_ / "users.lst", "an old and longer listing");
  auto sink = files_.openOutput("T:USERS.LST");
  EXPECT_FALSE(sink->writesEachStatementAtOnce());
  sink->write("new\r\n");
  sink->close();
  // A second close must neither throw nor alter the file.
  sink->close();
  EXPECT_EQ(SortedNames(dir_.path()), std::vector<std::string>{"users.lst"});
  EXPECT_EQ(ReadFile(dir_ / "users.lst"), "new\r\n");
}

TEST_F(PosixHostDirectoryTest, OutputIsCreatedAndWrittenAtOnce) {
  auto sink = files_.openOutput("T:Users.Lst");
  sink->write("one ");
  // Read while the sink is still open: bytes must reach the host with each write, not at the
  // close.
  EXPECT_EQ(ReadFile(dir_ / "Users.Lst"), "one ");
  sink->write("two");
  sink->close();
  EXPECT_EQ(ReadFile(dir_ / "Users.Lst"), "one two");
}

TEST_F(PosixHostDirectoryTest, AReadOnlyReportFileIsAnAccessError) {
  WriteFile(dir_ / "USERS.LST", "kept");
  fs::permissions(dir_ / "USERS.LST", fs::perms::owner_read);
  const std::optional<std::string> error = AsOrdinaryUser(
      {dir_.path(), dir_ / "USERS.LST"},
      [&] { return ErrorOf([&] { files_.openOutput("T:users.lst"); }); });
  if (!error) GTEST_SKIP() << kNoOrdinaryUser;
  EXPECT_EQ(*error, "Path/File access error");
  // The refused opening must not have emptied the file on its way.
  EXPECT_EQ(ReadFile(dir_ / "USERS.LST"), "kept");
}

TEST_F(PosixHostDirectoryTest, DeviceNamesOpenDevicesAndCreateNoFile) {
  WriteFile(dir_ / "printer", "");
  // Names without a drive would land here if they were taken for files, where the listing at the
  // end would show them.
  testing::ScopedCurrentDir here(dir_.path());
  {
    auto printer = files_.openOutput("lpt1:");
    EXPECT_TRUE(printer->writesEachStatementAtOnce());
    printer->write("to the printer");
    printer->close();
  }
  EXPECT_EQ(ReadFile(dir_ / "printer"), "to the printer");
  // PRN leads to the same file as LPT1, and neither the extension nor the absent REPORTS directory
  // matters. Opening it again empties what was printed before.
  files_.openOutput("T:\\REPORTS\\PRN.LST")->close();
  EXPECT_EQ(ReadFile(dir_ / "printer"), "");

  auto nul = files_.openOutput("nul.txt");
  EXPECT_TRUE(nul->writesEachStatementAtOnce());
  nul->write("gone");
  nul->close();
  EXPECT_TRUE(files_.openOutput("CON:")->writesEachStatementAtOnce());
  // The fixture's environment maps none of these to a host path. The last one shows that the
  // device name is recognized before the missing directory x is noticed.
  for (const char* name : {"AUX", "com1:", "LPT2.LST", "T:\\x\\LPT3"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { files_.openOutput(name); }), "Device unavailable");
  }
  EXPECT_EQ(files_.openUserFile("T:\\NUL")->length(), 0);
  EXPECT_EQ(SortedNames(dir_.path()), std::vector<std::string>{"printer"});
}

TEST_F(PosixHostDirectoryTest, AHostDeviceThroughADriveIsACharacterDevice) {
  DosFileSystem files(host_, FixedEnvironment({{"ROLLCALL_DRIVE_D", "/dev"}}));
  // NULL is not the DOS device NUL, so it goes through the ordinary lookup and finds /dev/null by
  // ignoring case.
  auto sink = files.openOutput("D:\\NULL");
  EXPECT_TRUE(sink->writesEachStatementAtOnce());
  sink->write("discarded");
  sink->close();
}

TEST_F(PosixHostDirectoryTest, APipeWithNoReaderIsNoDevice) {
  // A plain blocking open of a pipe for writing waits for a reader, so the openings below must
  // give an answer without waiting.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf([&] { files_.openOutput("T:FIFO"); }),
            "Device unavailable");
  EXPECT_EQ(ErrorOf([&] { files_.openUserFile("T:fifo"); }),
            "Path/File access error");
}

}  // namespace
}  // namespace rollcall
