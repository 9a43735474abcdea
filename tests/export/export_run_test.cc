// The export's run in-process, over a host in memory: what it writes for a
// small board and where, what it says of a missing board, that it never
// writes a board file, and how an interrupt or a bad command line ends it.

#include "export/export_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "platform/abort_signal.h"
#include "platform/fixed_environment.h"
#include "support/memory_export_host.h"
#include "support/memory_host_directory.h"

namespace rollcall {
namespace {

using board::RecordBuilder;

constexpr char kTryHelp[] =
    "Try 'rollcall-export --help' for more information.\n";

// Two users whose name order (last name first) is not their record order.
std::string TwoUsers() {
  // Amy's address, phone and dates are left unset, so the expected outputs also cover empty texts
  // and missing dates.
  return board::UserFile(
      {RecordBuilder().userName("Amy Brook").securityLevel(5).uploads(2),
       RecordBuilder()
           .userName("Zed Adams")
           .securityLevel(20)
           .timesOn(3)
           .phone("555-0100")
           .address("1 Elm St")
           .lastOn("01-02-94")
           .birthDate("03-04-55")});
}

// Adams sorts before Brook, so record 2 comes first. Lines end in CR LF, and Amy's row closes with
// four empty fields: a date that is missing leaves its ISO column empty too.
constexpr char kCsvInNameOrder[] =
    "record,name,first_name,last_name,address,phone,security_level,times_on,"
    "uploads,downloads,k_uploaded,k_downloaded,last_on,last_on_iso,"
    "birth_date,birth_date_iso\r\n"
    "2,Zed Adams,Zed,Adams,1 Elm St,555-0100,20,3,0,0,0,0,01-02-94,"
    "1994-01-02,03-04-55,1955-03-04\r\n"
    "1,Amy Brook,Amy,Brook,,,5,0,2,0,0,0,,,,\r\n";

// Runs RunExport against files, streams and settings held in memory, so a test can look at
// everything the run touched. These members last for the whole test: one that runs the export
// repeatedly has to clear what the previous run left.
class ExportRunTest : public ::testing::Test {
 protected:
  // The mark belongs to the process, not to the fixture, so one left by the interrupt test would
  // reach the tests after it.
  void TearDown() override { ProcessAbortMark().reset(); }

  // The board in board/, its user file as a board copied from a DOS disk
  // has it.
  void WriteBoard() {
    files.files["board/pxsysdat.sys"] =
        board::SystemDataFile(board::kBoardUserDirectory);
    files.files["board/users/PXUSERS.DAT"] = TwoUsers();
  }

  // The arguments start after the program's name. `settings` stands in for the environment and is
  // read afresh for each run.
  int Run(const std::vector<const char*>& arguments) {
    return RunExport(arguments, files, host,
                     testing::FixedEnvironment(settings));
  }

  std::map<std::string, std::string> settings;
  testing::MemoryHostDirectory files;
  // Must stay below `files`: members are initialized in the order they are declared, and the host
  // is built on the directory.
  testing::MemoryExportHost host{files};
};

TEST_F(ExportRunTest, TheRowsOfASmallBoardGoWhereTheyAreAsked) {
  WriteBoard();
  // Older contents show that the output is replaced, not added to.
  files.files["out.csv"] = "an old output";
  ASSERT_EQ(Run({"-b", "board", "-o", "out.csv"}), 0) << host.standardError;
  EXPECT_EQ(files.files["out.csv"], kCsvInNameOrder);
  EXPECT_EQ(host.standardError, "");
  EXPECT_EQ(host.standardOutput, "");
  // An export that really runs takes the signals; the last test of this file checks the opposite
  // for command lines that end early.
  EXPECT_TRUE(host.abortSignalsMarked);

  // With no -o the rows go to standard output. The trailing slash of board/ must make no
  // difference.
  ASSERT_EQ(Run({"--board=board/", "-f", "jsonl", "--order", "record"}), 0)
      << host.standardError;
  // A missing date differs by column: the stored text is an empty string, its ISO form null.
  EXPECT_EQ(
      host.standardOutput,
      "{\"record\":1,\"name\":\"Amy Brook\",\"first_name\":\"Amy\","
      "\"last_name\":\"Brook\",\"address\":\"\",\"phone\":\"\","
      "\"security_level\":5,\"times_on\":0,\"uploads\":2,\"downloads\":0,"
      "\"k_uploaded\":0,\"k_downloaded\":0,\"last_on\":\"\","
      "\"last_on_iso\":null,\"birth_date\":\"\",\"birth_date_iso\":null}\n"
      "{\"record\":2,\"name\":\"Zed Adams\",\"first_name\":\"Zed\","
      "\"last_name\":\"Adams\",\"address\":\"1 Elm St\",\"phone\":\"555-"
      "0100\",\"security_level\":20,\"times_on\":3,\"uploads\":0,"
      "\"downloads\":0,\"k_uploaded\":0,\"k_downloaded\":0,\"last_on\":\"01-"
      "02-94\",\"last_on_iso\":\"1994-01-02\",\"birth_date\":\"03-04-55\","
      "\"birth_date_iso\":\"1955-03-04\"}\n");
  EXPECT_EQ(host.standardError, "");
}

TEST_F(ExportRunTest, ADrivesFolderIsTheHostsSetting) {
  files.files["board/pxsysdat.sys"] = board::SystemDataFile("C:\\BBS\\");
  files.files["/drive/c/BBS/pxusers.dat"] = TwoUsers();
  // Without a folder for C: the run fails, naming the DOS path and the setting that would supply
  // one.
  EXPECT_EQ(Run({"-b", "board"}), 1);
  EXPECT_EQ(host.standardError,
            "rollcall-export: C:\\BBS\\pxusers.dat: No such file or directory "
            "(ROLLCALL_DRIVE_C, the folder of drive C:, is not set)\n");
  EXPECT_EQ(host.standardOutput, "");

  host.standardError.clear();
  settings["ROLLCALL_DRIVE_C"] = "/drive/c";
  ASSERT_EQ(Run({"-b", "board"}), 0) << host.standardError;
  EXPECT_EQ(host.standardOutput, kCsvInNameOrder);
}

TEST_F(ExportRunTest, AMissingBoardIsNamedAndNothingIsMade) {
  struct Case {
    std::vector<const char*> arguments;
    std::string message;
  };
  // Without -b the board is looked for in the current folder, which changes both the path and the
  // hint in the message.
  const Case cases[] = {
      {{"-b", "board", "-o", "out.csv"},
       "rollcall-export: board/pxsysdat.sys: No such file or directory (no "
       "board in board; -b DIR names the board's folder)\n"},
      {{"-o", "out.csv"},
       "rollcall-export: ./pxsysdat.sys: No such file or directory (no "
       "board in the current folder; -b DIR names the board's folder)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    files.files.clear();
    // The folder itself exists, so what is missing is the system data file in it.
    files.folders = {"board"};
    host.standardError.clear();
    EXPECT_EQ(Run(c.arguments), 1);
    EXPECT_EQ(host.standardError, c.message);
    EXPECT_TRUE(files.files.empty());
    EXPECT_TRUE(files.outputs.empty());
  }
}

TEST_F(ExportRunTest, ABoardFileIsNeverTheOutput) {
  // Each file by its own name and in another case, then a path that climbs out of the board and
  // back in: it comes down to board/PxSysDat.Sys.
  const char* const names[] = {
      "board/pxsysdat.sys",
      "board/PXSYSDAT.SYS",
      "board/users/PXUSERS.DAT",
      "board/users/pxusers.dat",
      "board/users/../../board/PxSysDat.Sys",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // Each name gets a fresh board, so damage done under one cannot carry over to the next.
    files.files.clear();
    WriteBoard();
    const auto board = files.files;
    host.standardError.clear();
    EXPECT_EQ(Run({"-b", "board", "-o", name}), 1);
    EXPECT_EQ(host.standardError, std::string("rollcall-export: ") + name +
                                      ": Permission denied (a board file)\n");
    // The whole map is compared, so a new file beside the board's own, such as a lower-case twin,
    // fails as well as a changed one.
    EXPECT_EQ(files.files, board);
  }

  // Nor is standard output open on one.
  host.standardError.clear();
  // Stands for a shell redirection onto the user file. No output name was typed, so the message
  // speaks of standard output.
  files.standardOutput = "board/users/PXUSERS.DAT";
  EXPECT_EQ(Run({"-b", "board"}), 1);
  EXPECT_EQ(host.standardError,
            "rollcall-export: standard output: Permission denied (a board "
            "file)\n");
  EXPECT_EQ(host.standardOutput, "");
}

TEST_F(ExportRunTest, AnInterruptEndsTheRunWithTheOldOutputAsItWas) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // The previous signal's mark is still set here, as TearDown runs only after the whole loop; it
    // would end this run before its own signal came.
    ProcessAbortMark().reset();
    WriteBoard();
    files.files["out.csv"] = "an old output";
    host.standardError.clear();
    host.signalOnceMarked = signal;
    // The shell's convention for a death by signal: SIGINT, 2, gives 130, SIGTERM, 15, gives 143
    // and SIGHUP, 1, gives 129.
    EXPECT_EQ(Run({"-b", "board", "-o", "out.csv"}), 128 + signal);
    EXPECT_EQ(host.standardError, "rollcall-export: interrupted\n");
    EXPECT_EQ(files.files["out.csv"], "an old output");
  }
}

TEST_F(ExportRunTest, ACommandLineThatRunsNoExportTakesNoSignals) {
  struct Case {
    std::vector<const char*> arguments;
    int status;
    std::string output;
    std::string error;
  };
  // A bad option is reported ahead of a stray operand, even one typed before it. Options after an
  // operand are still read, so 'stray' is the complaint once -b board has parsed.
  const Case cases[] = {
      {{"--version"}, 0, "rollcall-export " ROLLCALL_VERSION "\n", ""},
      {{"--bogus"},
       2,
       "",
       std::string("rollcall-export: unrecognized option '--bogus'\n") +
           kTryHelp},
      // Named as typed, wherever the operands stand among the options.
      {{"stray", "--bogus"},
       2,
       "",
       std::string("rollcall-export: unrecognized option '--bogus'\n") +
           kTryHelp},
      {{"stray", "-b"},
       2,
       "",
       std::string("rollcall-export: option '-b' requires an argument\n") +
           kTryHelp},
      {{"-o", "out.csv", "stray", "-b", "board"},
       2,
       "",
       std::string("rollcall-export: unexpected argument 'stray'\n") +
           kTryHelp},
      {{"--help=x"},
       2,
       "",
       std::string("rollcall-export: option '--help' doesn't allow an "
                   "argument\n") +
           kTryHelp},
      {{"-f", "xml"},
       2,
       "",
       std::string("rollcall-export: unknown format 'xml' (csv, jsonl, "
                   "sqlite, xlsx or html)\n") +
           kTryHelp},
  };
  // With a good board in place, a command line that wrongly went on to export would succeed and
  // show itself in the output.
  WriteBoard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    host.standardOutput.clear();
    host.standardError.clear();
    EXPECT_EQ(Run(c.arguments), c.status);
    EXPECT_EQ(host.standardOutput, c.output);
    EXPECT_EQ(host.standardError, c.error);
    // The host is shared by all the cases and this flag is not reset between them, so one run that
    // took the signals fails the later cases too.
    EXPECT_FALSE(host.abortSignalsMarked);
    EXPECT_EQ(files.files.count("out.csv"), 0u);
  }
}

}  // namespace
}  // namespace rollcall
