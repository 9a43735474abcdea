/*
 * Checks how DosFileSystem turns DOS names into host files and devices, with a host directory held
 * in memory. Each test seeds host_ with folders and files, acts through files_ or a DosFileSystem
 * of its own, and then looks at the error text or at what host_ holds. Board files sit in
 * host_.files, while written bytes are looked up in host_.outputs, so a test can tell a file made
 * by reading from an output that was opened.
 */
#include "dos/dos_file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fixed_environment.h"
#include "support/memory_host_directory.h"

namespace rollcall {
namespace {

using testing::ErrorOf;
using testing::FixedEnvironment;
using testing::MemoryHostDirectory;

// A board in memory: the working directory /work, drive T: at /drive/t,
// the printer a character device at /dev/lp0.
class DosFileSystemTest : public ::testing::Test {
 protected:
  // The folder is added after files_ is built. That works because files_ looks at host_ itself,
  // which also lets each test add its files later.
  DosFileSystemTest()
      : files_(host_, FixedEnvironment({{"ROLLCALL_DRIVE_T", "/drive/t"}})) {
    host_.folders.insert("/drive/t");
  }

  // Opening can make a missing file, so a read of an absent name returns an empty text and may add
  // an entry to host_.files.
  std::string read(std::string_view name, bool userFile = true) {
    auto file =
        userFile ? files_.openUserFile(name) : files_.openSystemDataFile(name);
    std::string bytes(static_cast<std::size_t>(file->length()), '\0');
    file->readAt(0, bytes);
    return bytes;
  }

  // The key is the host path as the host is given it: "printed" for /work/printed, the full path
  // outside the working directory, and a command with its bar.
  const std::string& written(const std::string& key) {
    return host_.outputs.at(key)->bytes;
  }

  // An error from opening, writing or closing passes through to the caller, where ErrorOf turns it
  // into text.
  void write(std::string_view name, std::string_view bytes) {
    auto sink = files_.openOutput(name);
    sink->write(bytes);
    sink->close();
  }

  // host_ must stand before files_: members are built in this order and destroyed in reverse, and
  // files_ is built on host_.
  MemoryHostDirectory host_;
  DosFileSystem files_;
};

TEST_F(DosFileSystemTest, DeviceNamesInAnyFolderAndCase) {
  struct Case {
    const char* name;
    const char* where;  // the host path written, or "" for none
    const char* error;  // "" when the opening succeeds
  } cases[] = {
      {"LPT1", "/dev/lp0", ""},
      {"prn", "/dev/lp0", ""},
      {"PRN.TXT", "/dev/lp0", ""},
      {"T:\\board\\lpt1:", "/dev/lp0", ""},
      {"nul", "", ""},
      {"NUL.LST", "", ""},
      {"AUX", "", "Device unavailable"},
      {"com3:", "", "Device unavailable"},
      {"LPT2", "", "Device unavailable"},
  };
  // The four printer rows share the one output /dev/lp0, and NUL takes its byte without leaving an
  // output, which is why a single entry is expected after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { write(c.name, "x"); }),
              *c.error ? c.error : "(no error)");
    if (*c.where) {
      // Still a single "x" at the fourth printer row, so each opening starts the output afresh
      // instead of adding to it.
      EXPECT_EQ(written(c.where), "x");
    }
  }
  // Nothing of a device's name was made as a file.
  EXPECT_EQ(host_.outputs.size(), 1u);
  write("CON", "shown");
  EXPECT_EQ(written("CON"), "shown");
  // As board files: NUL holds nothing, the others cannot be read.
  EXPECT_EQ(read("NUL"), "");
  EXPECT_EQ(ErrorOf([&] { read("CON"); }), "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { read("PRN", false); }), "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { read("COM1"); }), "Device unavailable");
}

// An exact match wins even over a name that sorts earlier: users.lst reads "lower" although
// USERS.lst is first in byte order.
TEST_F(DosFileSystemTest, TheExactNameComesFirstThenTheFirstInByteOrder) {
  host_.files["/drive/t/users.lst"] = "lower";
  host_.files["/drive/t/Users.lst"] = "mixed";
  host_.files["/drive/t/USERS.lst"] = "upper";
  struct Case {
    const char* name;
    const char* read;
  } cases[] = {
      {"T:users.lst", "lower"},
      {"T:Users.lst", "mixed"},
      {"T:USERS.lst", "upper"},
      {"T:USERS.LST", "upper"},  // "USERS.lst" < "Users.lst" < "users.lst"
      {"t:\\uSeRs.LsT", "upper"},
  };
  // The last two rows match no name exactly. Capitals have the lower byte values, so USERS.lst is
  // taken before Users.lst at the second letter, S (0x53) against s (0x73).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.name), c.read);
  }
}

TEST_F(DosFileSystemTest, FoldersAreFoundWhateverTheirCaseAndDrive) {
  host_.folders.insert("/drive/t/Board");
  host_.files["/drive/t/Board/PxUsers.Dat"] = "t";
  // Keyed without /work because it lies in the working directory; the row with /work/USERS must
  // still arrive here.
  host_.folders.insert("users");
  host_.files["users/pxusers.dat"] = "w";
  struct Case {
    const char* name;
    const char* read;  // or the error
  } cases[] = {
      {"T:\\BOARD\\PXUSERS.DAT", "t"},
      {"t:/board/pxusers.dat", "t"},
      {"T:\\board\\..\\BOARD\\pxusers.dat", "t"},
      {"USERS\\PXUSERS.DAT", "w"},
      {".\\Users\\PxUsers.dat", "w"},
      {"/work/USERS/pxusers.dat", "w"},
      {"T:\\missing\\pxusers.dat", "Path not found"},
      {"Q:\\pxusers.dat", "Path not found"},  // a drive without a setting
      {"T:\\Board\\PxUsers.Dat\\x", "Path not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The read column holds either a content or an error, told apart by a leading P, which neither
    // "t" nor "w" has. A wrong content is thrown as an error of its own, so it cannot pass for
    // "(no error)".
    EXPECT_EQ(ErrorOf([&] {
                if (read(c.name) != c.read) throw RunError("read otherwise");
              }),
              c.read[0] == 'P' ? c.read : "(no error)");
  }
  // A missing board file is made under the name given, in the folder found.
  EXPECT_EQ(read("T:\\board\\NEW.DAT"), "");
  EXPECT_TRUE(host_.files.count("/drive/t/Board/NEW.DAT"));
}

TEST_F(DosFileSystemTest, BadFileNamesTouchNothing) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the byte after the zero. As a plain C string the last name would end at
  // "a", which is a good name.
  for (std::string_view name : {"A*.DAT"sv, "A?.DAT"sv, "T:\\"sv, "BOARD\\"sv,
                                "a\x01.dat"sv, "a\0b"sv}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(ErrorOf([&] { read(name); }), "Bad file name");
    EXPECT_EQ(ErrorOf([&] { write(name, "x"); }), "Bad file name");
  }
  // Both reading and writing were tried with each name, so two empty maps show that the refusal
  // came before anything was made.
  EXPECT_TRUE(host_.files.empty());
  EXPECT_TRUE(host_.outputs.empty());
}

TEST_F(DosFileSystemTest, NoOutputLandsOnABoardFile) {
  host_.files["PXSYSDAT.SYS"] = "system";
  host_.folders.insert("/drive/t/board");
  host_.files["/drive/t/board/PXUSERS.DAT"] = "users";
  EXPECT_EQ(read("pxsysdat.sys", false), "system");
  files_.protectBoardFiles("PXSYSDAT.SYS", "T:\\BOARD\\PXUSERS.DAT");
  // These are seven spellings of two files, varied in case, slashes, a leading dot, the absolute
  // path and a step up and back. Comparing the text of the names would miss them; the guard has to
  // compare the files they lead to.
  for (const char* name :
       {"PXSYSDAT.SYS", "pxsysdat.sys", ".\\PxSysDat.Sys", "/work/pxsysdat.sys",
        "T:\\board\\pxusers.dat", "t:/BOARD/PxUsers.Dat",
        "T:\\board\\..\\board\\PXUSERS.DAT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { write(name, "report"); }), "Permission denied");
  }
  EXPECT_EQ(host_.files.at("PXSYSDAT.SYS"), "system");
  EXPECT_EQ(host_.files.at("/drive/t/board/PXUSERS.DAT"), "users");
  // The guard covers the two board files alone, so another name in the same directory is still
  // written.
  write("USERS.LST", "report");
  EXPECT_EQ(written("USERS.LST"), "report");
  // Standard output or the printer on a board file is refused too.
  host_.standardOutput = "PXSYSDAT.SYS";
  EXPECT_EQ(ErrorOf([&] { write("CON", "report"); }), "Permission denied");
  // The printer setting comes with the environment given to the constructor, so this case needs a
  // second file system, and that one must be told of the board files too.
  DosFileSystem printerOnBoard(
      host_, FixedEnvironment({{"ROLLCALL_LPT1", "/drive/t/board/PXUSERS.DAT"},
                               {"ROLLCALL_DRIVE_T", "/drive/t"}}));
  printerOnBoard.protectBoardFiles("PXSYSDAT.SYS", "T:\\BOARD\\PXUSERS.DAT");
  EXPECT_EQ(ErrorOf([&] { printerOnBoard.openPrinter(); }),
            "Permission denied");
  EXPECT_EQ(host_.files.at("/drive/t/board/PXUSERS.DAT"), "users");
}

// The folder exists but the user file does not, so there is no file to compare with. The guard
// must match on the folder and on the name in any case.
TEST_F(DosFileSystemTest, AMissingUserFileIsGuardedWhereItWouldBeMade) {
  host_.folders.insert("/drive/t/board");
  files_.protectBoardFiles("PXSYSDAT.SYS", "T:\\BOARD\\PXUSERS.DAT");
  EXPECT_EQ(ErrorOf([&] { write("T:\\Board\\pxusers.DAT", "r"); }),
            "Permission denied");
  EXPECT_FALSE(host_.outputs.count("/drive/t/board/pxusers.DAT"));
  // Opened in its held folder, it is made there under its own name.
  EXPECT_EQ(read("T:\\BOARD\\PXUSERS.DAT"), "");
  EXPECT_TRUE(host_.files.count("/drive/t/board/PXUSERS.DAT"));
}

TEST_F(DosFileSystemTest, ThePrinterSettingSaysWhereThePrinterIs) {
  // The file must exist beforehand: a printer path that leads nowhere, as /work/missing does, is
  // an unavailable device and is not made as a file.
  host_.files["printed"] = "old";
  struct Case {
    const char* setting;
    const char* location;
    const char* error;
  } cases[] = {
      {"/work/printed", "/work/printed (ROLLCALL_LPT1)", ""},
      {"|lpr -l", "|lpr -l (ROLLCALL_LPT1)", ""},
      {"", "(ROLLCALL_LPT1 empty)", "Device unavailable"},
      {"/work/missing", "/work/missing (ROLLCALL_LPT1)", "Device unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    DosFileSystem files(host_,
                        FixedEnvironment({{"ROLLCALL_LPT1", c.setting}}));
    // The location names the setting as well, even an empty one, so that it can be told where the
    // value came from.
    EXPECT_EQ(files.printerLocation(), c.location);
    EXPECT_EQ(ErrorOf([&] { files.openPrinter()->write("page"); }),
              *c.error ? c.error : "(no error)");
  }
  EXPECT_EQ(written("printed"), "page");
  EXPECT_EQ(written("|lpr -l"), "page");
  EXPECT_FALSE(host_.outputs.count("missing"));
}

TEST_F(DosFileSystemTest, TheExportReadsWithoutMakingAnything) {
  host_.folders.insert("/board");
  host_.files["/board/PXSYSDAT.SYS"] = "system";
  // The third argument is the directory relative names start from, so pxsysdat.sys is found as
  // /board/PXSYSDAT.SYS, again whatever its case.
  DosFileSystem board(host_, FixedEnvironment({}), "/board");
  ReadOnlyBoardFile file = board.openReadOnly("pxsysdat.sys");
  EXPECT_EQ(file.path.path, "/board/PXSYSDAT.SYS");
  EXPECT_EQ(file.file->length(), 6);
  // Errors here carry the host path and the system's wording, not the DOS texts of the other
  // openings. The folder USERS does not exist, so the path is shown with the names as given.
  EXPECT_EQ(ErrorOf([&] { board.openReadOnly("USERS\\PXUSERS.DAT"); }),
            "/board/USERS/PXUSERS.DAT: No such file or directory");
  EXPECT_EQ(ErrorOf([&] { board.openReadOnly("PXUSERS.DAT"); }),
            "/board/PXUSERS.DAT: No such file or directory");
  EXPECT_EQ(ErrorOf([&] { board.openReadOnly("LPT1"); }),
            "/board/LPT1: No such device");
  // NUL reads as an empty file, while the printer just above is refused as a device.
  EXPECT_EQ(board.openReadOnly("NUL").file->length(), 0);
  // openUserFile would have made this file on the failed lookup above; openReadOnly must leave the
  // board as it was.
  EXPECT_FALSE(host_.files.count("/board/PXUSERS.DAT"));
}

}  // namespace
}  // namespace rollcall
