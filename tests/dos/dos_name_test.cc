/*
 * Checks the functions that work on DOS names as text: refusing bad bytes, spotting devices,
 * splitting a name into drive, folders and file name, and choosing the host directory where the
 * search starts. StartDirectory takes the parts that SplitDosName returns, so the drive tests run
 * both in turn. Settings come from a fixed environment, which keeps the results independent of the
 * machine.
 */
#include "dos/dos_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fixed_environment.h"

namespace rollcall {
namespace {

using testing::ErrorOf;
using testing::FixedEnvironment;

TEST(DosNameTest, ControlBytesAndWildcardsAreBadFileNames) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes of the fourth name. As a plain literal it would end at
  // "BOARD", which passes the check.
  const std::string bad[] = {"a*.dat",
                             "pxusers.da?",
                             "C:\\BOARD\x01\\pxusers.dat",
                             "BOARD\0\0\\pxusers.dat"s,
                             "\x1f",
                             "tab\tname",
                             "line\nend"};
  for (const std::string& name : bad) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { CheckDosName(name); }), "Bad file name");
  }
  // The edge lies between 0x1f, refused above, and the blank, 0x20, allowed here. 0x7f and bytes
  // above it pass too, as do device names and the empty name.
  const std::string good[] = {"",
                              "pxusers.dat",
                              "C:\\BOARD\\pxusers.dat",
                              " BOARD \\pxusers.dat",
                              "r\xe9sum\xe9.lst",
                              "del\x7f",
                              "LPT1:"};
  for (const std::string& name : good) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { CheckDosName(name); }), "(no error)");
  }
}

TEST(DosNameTest, DeviceNamesAreFoundInAnyFolderCaseAndForm) {
  struct Case {
    const char* name;
    DosDevice device;
  } cases[] = {
      {"LPT1", DosDevice::kPrinter},
      {"LPT1:", DosDevice::kPrinter},
      {"lpt1", DosDevice::kPrinter},
      {"Lpt1.txt", DosDevice::kPrinter},
      {"PRN", DosDevice::kPrinter},
      {"prn:", DosDevice::kPrinter},
      {"C:\\REPORTS\\PRN.LST", DosDevice::kPrinter},
      {"reports/lpt1:", DosDevice::kPrinter},
      {"C:LPT1", DosDevice::kPrinter},
      {"NUL", DosDevice::kNull},
      {"nul.dat", DosDevice::kNull},
      {"\\BOARD\\NUL:", DosDevice::kNull},
      {"CON", DosDevice::kConsole},
      {"con:", DosDevice::kConsole},
      {"AUX", DosDevice::kUnavailable},
      {"COM1", DosDevice::kUnavailable},
      {"com4:", DosDevice::kUnavailable},
      {"LPT2", DosDevice::kUnavailable},
      {"lpt3.prn", DosDevice::kUnavailable},
      // Not devices.
      {"LPT4", DosDevice::kNone},
      {"COM5", DosDevice::kNone},
      {"LPT1X", DosDevice::kNone},
      {"XLPT1", DosDevice::kNone},
      {"PRINTER", DosDevice::kNone},
      {"NUL\\pxusers.dat", DosDevice::kNone},
      {"CONSOLE.TXT", DosDevice::kNone},
      {"USERS.LST", DosDevice::kNone},
      {"", DosDevice::kNone},
      {"C:", DosDevice::kNone},
  };
  // The extension, the colon and the folders are set aside, and what is left must match in full:
  // LPT1X and PRINTER are ordinary names. The numbers end at LPT3 and COM4, and NUL used as a
  // folder is no device.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DeviceOfName(c.name), c.device);
  }
}

TEST(DosNameTest, NamesSplitAtBothSeparators) {
  struct Case {
    const char* name;
    char drive;
    bool fromRoot;
    std::vector<std::string> directories;
    const char* fileName;
  } cases[] = {
      {"pxusers.dat", 0, false, {}, "pxusers.dat"},
      {"C:\\BOARD\\pxusers.dat", 'C', true, {"BOARD"}, "pxusers.dat"},
      {"c:board\\pxusers.dat", 'C', false, {"board"}, "pxusers.dat"},
      {"BOARD\\pxusers.dat", 0, false, {"BOARD"}, "pxusers.dat"},
      {"C:\\BOARDpxusers.dat", 'C', true, {}, "BOARDpxusers.dat"},
      {"\\A\\B/C\\users.lst", 0, true, {"A", "B", "C"}, "users.lst"},
      {"a\\\\b", 0, false, {"a"}, "b"},
      {" BOARD \\ pxusers.dat", 0, false, {" BOARD "}, " pxusers.dat"},
      {"..\\up.lst", 0, false, {".."}, "up.lst"},
      {"BOARD\\", 0, false, {"BOARD"}, ""},
      {"D:", 'D', false, {}, ""},
      {"", 0, false, {}, ""},
      {"1:x", 0, false, {}, "1:x"},
  };
  // A directory text without a closing backslash runs into the file name: C:\BOARD followed by
  // pxusers.dat splits into no folder and the file BOARDpxusers.dat. Doubled separators leave no
  // empty folder, blanks are kept, and a digit before the colon is not a drive, so 1:x stays
  // whole.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DosName parts = SplitDosName(c.name);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.fromRoot, c.fromRoot);
    EXPECT_EQ(parts.directories, c.directories);
    EXPECT_EQ(parts.fileName, c.fileName);
  }
}

TEST(DosNameTest, DrivesStartFromTheirSetting) {
  const EnvironmentLookup settings = FixedEnvironment(
      {{"ROLLCALL_DRIVE_C", "/srv/board"}, {"ROLLCALL_DRIVE_E", ""}});
  // Only the drive decides here. The folders of the name are not added, and C:\BOARD\x and c:x
  // start at the same place, with or without the root.
  EXPECT_EQ(StartDirectory(SplitDosName("C:\\BOARD\\x"), settings),
            "/srv/board");
  EXPECT_EQ(StartDirectory(SplitDosName("c:x"), settings), "/srv/board");
  // Without a drive, a leading separator starts at the host's root, and other names start at the
  // working directory.
  EXPECT_EQ(StartDirectory(SplitDosName("\\BOARD\\x"), settings), "/");
  EXPECT_EQ(StartDirectory(SplitDosName("BOARD\\x"), settings), ".");
  // D has no setting and E an empty one; both are refused instead of falling back to some other
  // directory.
  EXPECT_EQ(ErrorOf([&] { StartDirectory(SplitDosName("D:\\x"), settings); }),
            "Path not found");
  EXPECT_EQ(ErrorOf([&] { StartDirectory(SplitDosName("E:\\x"), settings); }),
            "Path not found");
}

TEST(DosNameTest, DriveSettingsAreNamedForTheUpperCaseLetter) {
  // Either case of the letter must lead to one setting, since environment names may differ by case
  // alone.
  EXPECT_EQ(DriveSettingName('c'), "ROLLCALL_DRIVE_C");
  EXPECT_EQ(DriveSettingName('Z'), "ROLLCALL_DRIVE_Z");
}

}  // namespace
}  // namespace rollcall
