#include "run/rollcall_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <new>

#include "board/board_builder.h"
#include "platform/abort_signal.h"
#include "support/expected_banner.h"
#include "support/fake_console.h"
#include "support/memory_file_system.h"

namespace rollcall {
namespace {

using testing::FakeConsole;
using testing::kBannerConsole;
using testing::kBannerReport;
using testing::MemoryFileSystem;

class RollcallRunTest : public ::testing::Test {
 protected:
  void TearDown() override { gPendingAbort.store(0); }

  int run(std::vector<std::string> arguments) {
    return RunRollcall(arguments, files, console);
  }
  const std::string& report(const std::string& name = "OUT.TXT") {
    return files.outputs.at(name)->bytes;
  }

  MemoryFileSystem files;
  FakeConsole console;
};

TEST_F(RollcallRunTest, EmptyBoardShowsEveryStatusLine) {
  EXPECT_EQ(run({"/f:out.txt"}), 0);
  EXPECT_EQ(console.sink.bytes, kBannerConsole +
                                    "\r\n"
                                    "Reading Completed\r\n"
                                    "Sort of file begining\r\n"
                                    " \r\n"
                                    "sort of file ended\r\n"
                                    "\r\n"
                                    "Total Entries: 0 \r\n");
  EXPECT_EQ(report(), kBannerReport + "Total Entries: 0 \r\n\x0c\r\n");
  EXPECT_TRUE(files.outputs.at("OUT.TXT")->closed);
  // The missing board files are created empty.
  EXPECT_EQ(files.files.at("pxsysdat.sys"), "");
  EXPECT_EQ(files.files.at("pxusers.dat"), "");
  EXPECT_EQ(console.armed, 1);
}

TEST_F(RollcallRunTest, WithoutAFileTheReportGoesToThePrinter) {
  EXPECT_EQ(run({"/F:", "/P:66"}), 0);
  EXPECT_EQ(report("LPT1:"), kBannerReport + "Total Entries: 0 \r\n\x0c\r\n");
}

TEST_F(RollcallRunTest, BubbleShowsThePassLine) {
  files.files["pxusers.dat"] =
      board::UserFile({board::RecordBuilder().userName("Bo B")});
  EXPECT_EQ(run({"/bubbles", "/F:X"}), 0);
  EXPECT_NE(console.sink.bytes.find("\r\nReading Record 1 Reading Completed\r\n"
                                    "Sort of file begining\r\n"
                                    "Sort Pass Number 1  \r\n"
                                    "sort of file ended\r\n"),
            std::string::npos)
      << console.sink.bytes;
}

TEST_F(RollcallRunTest, BadPageLengthEndsTheRunBeforeAnyFileIsOpened) {
  struct Case {
    const char* option;
    const char* report;
  } cases[] = {
      {"/P:1E39",
       "\r\nOverflow in ROLLCALL while reading the command line\r\n"},
      {"/p:6.5%",
       "\r\nType mismatch in ROLLCALL while reading the command line\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    FakeConsole fresh;
    MemoryFileSystem empty;
    EXPECT_EQ(RunRollcall({c.option}, empty, fresh), 1);
    EXPECT_EQ(fresh.sink.bytes, c.report);
    EXPECT_TRUE(empty.files.empty());
    EXPECT_EQ(fresh.armed, 0);
  }
}

TEST_F(RollcallRunTest, ErrorAbortsShowTheirOwnLinesFirst) {
  struct Case {
    const char* name;
    std::string directory;
    const char* failingFile;
    const char* message;
    std::string console;
    bool reportOpen;
  } cases[] = {
      {"system file", "", "pxsysdat.sys", "Path/File access error",
       "Error Occurred trying to read PXSYSDAT file\r\n"
       "Program aborted...\r\n"
       "\r\n"
       "Path/File access error in ROLLCALL while opening the system data "
       "file\r\n",
       false},
      {"output file", "", "OUT.TXT", "Path not found",
       "Error Occurred trying to write output to OUT.TXT\r\n"
       "Program aborted...\r\n"
       "\r\n"
       "Path not found in ROLLCALL while opening the report file\r\n",
       false},
      {"user file", "BOARD\\", "BOARD\\pxusers.dat", "Path not found",
       kBannerConsole +
           "Error Occurred tyring to read PXUSERS in the BOARD\\ path\r\n"
           "Program aborted...\r\n"
           "\r\n"
           "Path not found in ROLLCALL while opening the user file\r\n",
       true},
      {"user file, empty directory", "", "pxusers.dat", "Bad file name",
       kBannerConsole +
           "Error Occurred tyring to read PXUSERS in the  path\r\n"
           "Program aborted...\r\n"
           "\r\n"
           "Bad file name in ROLLCALL while opening the user file\r\n",
       true},
      {"no message", "", "pxsysdat.sys", "",
       "Error Occurred trying to read PXSYSDAT file\r\n"
       "Program aborted...\r\n"
       "\r\n"
       "Unprintable error in ROLLCALL while opening the system data file\r\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole fresh;
    MemoryFileSystem board;
    board.files["pxsysdat.sys"] = board::SystemDataFile(c.directory);
    board.failOpen[c.failingFile] = c.message;
    EXPECT_EQ(RunRollcall({"/f:out.txt"}, board, fresh), 1);
    EXPECT_EQ(fresh.sink.bytes, c.console);
    EXPECT_EQ(board.outputs.count("OUT.TXT"), c.reportOpen ? 1u : 0u);
    if (c.reportOpen) {
      EXPECT_EQ(board.outputs.at("OUT.TXT")->bytes, kBannerReport);
      EXPECT_TRUE(board.outputs.at("OUT.TXT")->closed);
    }
  }
}

TEST_F(RollcallRunTest, MissingPrinterIsAFatalErrorWithoutAnAbort) {
  files.printerFailure = "Device unavailable";
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(console.sink.bytes,
            "\r\nDevice unavailable in ROLLCALL while opening the report "
            "channel\r\n");
}

TEST_F(RollcallRunTest, PromptWaitsOnlyWhenInputAndOutputAreTerminals) {
  files.printerFailure = "Device unavailable";
  console.terminalOutput = true;
  console.terminalInput = true;
  console.onWait = [&] { console.sink.bytes += "<key>"; };
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(console.sink.bytes,
            "\r\nDevice unavailable in ROLLCALL while opening the report "
            "channel\r\n\r\nHit any key to return to system<key>\r\n");

  FakeConsole redirectedInput;
  redirectedInput.terminalOutput = true;
  EXPECT_EQ(RunRollcall({}, files, redirectedInput), 1);
  EXPECT_EQ(redirectedInput.waits, 0);
}

TEST_F(RollcallRunTest, AReportFileThatIsABoardFileIsRefusedUntouched) {
  files.files["pxsysdat.sys"] = board::SystemDataFile("USERS\\");
  files.files["USERS\\pxusers.dat"] = "users";
  EXPECT_EQ(run({"/F:USERS\\pxusers.dat"}), 1);
  EXPECT_EQ(files.boardFiles,
            (std::vector<std::string>{"pxsysdat.sys", "USERS\\pxusers.dat"}));
  EXPECT_EQ(console.sink.bytes,
            "Error Occurred trying to write output to USERS\\PXUSERS.DAT\r\n"
            "Program aborted...\r\n"
            "\r\n"
            "Permission denied in ROLLCALL while opening the report file\r\n");
  EXPECT_EQ(files.files.at("USERS\\pxusers.dat"), "users");
  EXPECT_TRUE(files.outputs.empty());
}

TEST_F(RollcallRunTest, ABadPrinterSettingEndsTheRunBeforeAnyFileIsOpened) {
  files.settingsFailure =
      "ROLLCALL_LPT1_TIMEOUT takes 1 to 86400 whole seconds";
  EXPECT_EQ(run({"/F:OUT.TXT"}), 1);
  EXPECT_EQ(console.sink.bytes,
            "\r\nROLLCALL_LPT1_TIMEOUT takes 1 to 86400 whole seconds in "
            "ROLLCALL while starting\r\n");
  EXPECT_EQ(console.armed, 0);
  EXPECT_TRUE(files.files.empty());
  EXPECT_TRUE(files.outputs.empty());
}

TEST_F(RollcallRunTest, OutOfMemoryIsReportedThroughTheSameHandler) {
  struct ExhaustedFileSystem : MemoryFileSystem {
    std::unique_ptr<RandomAccessFile> openBytes(std::string_view) override {
      throw std::bad_alloc();
    }
  } exhausted;
  EXPECT_EQ(RunRollcall({}, exhausted, console), 1);
  EXPECT_EQ(console.sink.bytes,
            "\r\nOut of memory in ROLLCALL while reading the system data "
            "file\r\n");
}

// A user file that raises an abort mark as record `markAt` is read.
class MarkingFileSystem : public MemoryFileSystem {
 public:
  MarkingFileSystem(int markAt, int signal)
      : markAt_(markAt), signal_(signal) {}
  std::unique_ptr<RandomAccessFile> openRecords(
      std::string_view name) override {
    struct File : RandomAccessFile {
      std::unique_ptr<RandomAccessFile> inner;
      int reads = 0, markAt = 0, signal = 0;
      std::int64_t length() override { return inner->length(); }
      void readAt(std::int64_t offset, std::span<char> out) override {
        if (++reads == markAt) gPendingAbort.store(signal);
        inner->readAt(offset, out);
      }
    };
    auto file = std::make_unique<File>();
    file->inner = MemoryFileSystem::openRecords(name);
    file->markAt = markAt_;
    file->signal = signal_;
    return file;
  }

 private:
  int markAt_, signal_;
};

TEST_F(RollcallRunTest, AbortDuringTheCounterEndsTheRunRightBehindIt) {
  struct Case {
    int signal;
    int status;
    const char* ending;
  } cases[] = {
      {SIGINT, 130, "Reading Record 1 Reading Record 2 ^C\r\n"},
      {SIGTERM, 143, "Reading Record 1 Reading Record 2 "},
      {SIGHUP, 129, "Reading Record 1 Reading Record 2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    MarkingFileSystem board(3, c.signal);
    board.files["pxusers.dat"] =
        board::UserFile(std::vector<board::RecordBuilder>(
            5, board::RecordBuilder().userName("A B")));
    FakeConsole fresh;
    EXPECT_EQ(RunRollcall({"/F:OUT.TXT"}, board, fresh), c.status);
    EXPECT_EQ(fresh.sink.bytes, kBannerConsole + "\r\n" + c.ending);
    EXPECT_EQ(board.outputs.at("OUT.TXT")->bytes, kBannerReport);
    EXPECT_TRUE(board.outputs.at("OUT.TXT")->closed);
  }
}

TEST_F(RollcallRunTest, AbortMarkIsNotActedOnWhileAnErrorAbortRuns) {
  files.failOpen["pxsysdat.sys"] = "Permission denied";
  console.onArm = [] { gPendingAbort.store(SIGINT); };
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(console.sink.bytes.find("^C"), std::string::npos);
  EXPECT_NE(console.sink.bytes.find("Program aborted..."), std::string::npos);
}

TEST_F(RollcallRunTest, HelpAndVersionTouchNoFile) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(console.sink.bytes.rfind(
                "Usage: rollcall [/P:lines] [/F:file] [/BUBBLE]\n", 0),
            0u);
  console.sink.bytes.clear();
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(console.sink.bytes.rfind("rollcall ", 0), 0u);
  EXPECT_TRUE(files.files.empty());
  EXPECT_TRUE(files.outputs.empty());
  // Anything more is an ordinary command line.
  EXPECT_EQ(run({"--help", "/F:H"}), 0);
  EXPECT_EQ(files.outputs.count("H"), 1u);
}

}  // namespace
}  // namespace rollcall
