/*
 * Drives whole runs of RunRollcall against files, a console and an environment held in memory, and
 * compares the exit status and the exact bytes written. A run reads its settings and command line
 * first, then opens the system data file, the report and the user file in that order, so each
 * failure test can tell how far the run came by what was created, opened or printed. Abort signals
 * are simulated through the process-wide abort mark, which has to be clear again before the next
 * test.
 */
#include "run/rollcall_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "platform/abort_signal.h"
#include "platform/run_error.h"
#include "support/expected_banner.h"
#include "support/fake_console.h"
#include "support/memory_file_system.h"

namespace rollcall {
namespace {

using testing::FakeConsole;
using testing::kBannerConsole;
using testing::kBannerReport;
using testing::MemoryFileSystem;

// The runs of one test share these files and this console, so output adds up and a second run
// finds what the first one created. Tests that need a clean start for each case build their own
// objects.
class RollcallRunTest : public ::testing::Test {
 protected:
  // The mark belongs to the process and not to the fixture; left set, it could abort the runs of
  // later tests.
  void TearDown() override { ProcessAbortMark().reset(); }

  int run(std::vector<std::string> arguments) {
    return RunRollcall(arguments, files, console, environment.lookup());
  }
  // Gives a reference into the stored output, so a test that writes to the same name again has to
  // copy the bytes first. The name is the one the run opened: a file name from the command line is
  // in upper case by then. A name that was never opened makes at() throw.
  const std::string& report(const std::string& name = "OUT.TXT") {
    return files.outputs.at(name)->bytes;
  }

  // Has to stay declared before `files`, whose initializer calls lookup() on it; members are built
  // in the order of their declaration.
  testing::MemoryEnvironment environment;
  MemoryFileSystem files{environment.lookup()};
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
  // The report ends with a form feed and a line end even when it lists no user.
  EXPECT_EQ(report(), kBannerReport + "Total Entries: 0 \r\n\x0c\r\n");
  EXPECT_TRUE(files.outputs.at("OUT.TXT")->closed);
  // The missing board files are created empty.
  EXPECT_EQ(files.files.at("pxsysdat.sys"), "");
  EXPECT_EQ(files.files.at("pxusers.dat"), "");
  // The console is armed once per run, after the settings and the command line were accepted; the
  // tests that fail earlier expect 0 here.
  EXPECT_EQ(console.armed, 1);
}

TEST_F(RollcallRunTest, ACreatedSystemDataFileIsToldOnStandardErrorAlone) {
  // Both consoles are used with the same `files`, so the first run creates the system data file
  // and the second one finds it.
  struct TellingConsole : FakeConsole {
    void writeDiagnostic(std::string_view line) override {
      diagnostics += line;
    }
    std::string diagnostics;
  } missing, present;
  EXPECT_EQ(RunRollcall({"/f:out.txt"}, files, missing, environment.lookup()),
            0);
  EXPECT_EQ(missing.diagnostics,
            "rollcall: pxsysdat.sys was missing here and is now created "
            "empty; rollcall is meant to run in the board's home folder\n");
  // Run again, the files are there (empty): no word, and the console's
  // bytes are those of the first run.
  EXPECT_EQ(RunRollcall({"/f:out.txt"}, files, present, environment.lookup()),
            0);
  EXPECT_EQ(present.diagnostics, "");
  EXPECT_EQ(present.sink.bytes, missing.sink.bytes);
}

TEST_F(RollcallRunTest, WithoutAFileTheReportGoesToThePrinter) {
  // /F: with nothing behind it counts as no file name, which sends the report to the printer.
  EXPECT_EQ(run({"/F:", "/P:66"}), 0);
  EXPECT_EQ(report("/dev/lp0"),
            kBannerReport + "Total Entries: 0 \r\n\x0c\r\n");
}

TEST_F(RollcallRunTest, BubbleShowsThePassLine) {
  files.files["pxusers.dat"] =
      board::UserFile({board::RecordBuilder().userName("Bo B")});
  // Lower case and the extra S are accepted, since the option is found by its beginning in the
  // upper-cased command line.
  EXPECT_EQ(run({"/bubbles", "/F:X"}), 0);
  // With /BUBBLE the pass line stands where the default sort leaves a line with a single space.
  // Only this stretch is searched for, because the banner comes before it.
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
      {"/p:1d309%",
       "\r\nType mismatch in ROLLCALL while reading the command line\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // Each case gets its own console and files, so nothing printed or created by the case before
    // can hide a failure.
    FakeConsole fresh;
    MemoryFileSystem empty;
    EXPECT_EQ(RunRollcall({c.option}, empty, fresh, environment.lookup()), 1);
    EXPECT_EQ(fresh.sink.bytes, c.report);
    // A run that reaches the board creates the missing board files, so an empty map shows that it
    // stopped before that.
    EXPECT_TRUE(empty.files.empty());
    EXPECT_EQ(fresh.armed, 0);
  }
}

TEST_F(RollcallRunTest, UnknownCharacterSetEndsTheRunBeforeAnyFileIsOpened) {
  // A value that is set but empty is refused like an unknown one; only a variable that is not set
  // at all selects the default.
  for (const char* value : {"latin1", "", "UTF-16"}) {
    SCOPED_TRACE(value);
    FakeConsole fresh;
    MemoryFileSystem empty;
    testing::MemoryEnvironment settings;
    settings.values["ROLLCALL_CHARSET"] = value;
    // The command line is a good one, so the error can come only from the setting.
    EXPECT_EQ(RunRollcall({"/F:OUT.TXT"}, empty, fresh, settings.lookup()), 1);
    EXPECT_EQ(fresh.sink.bytes,
              "\r\nROLLCALL_CHARSET must be CP437 or UTF-8 in ROLLCALL while "
              "reading the settings\r\n");
    EXPECT_TRUE(empty.files.empty());
    EXPECT_TRUE(empty.outputs.empty());
    EXPECT_EQ(fresh.armed, 0);
  }
}

// The characters of a report line as a terminal shows them: its printable
// bytes in code page 437, its code points in UTF-8 (control characters left
// out in both). Empty optional for bytes that are not valid UTF-8.
std::optional<std::u32string> ShownCharacters(std::string_view line,
                                              bool utf8) {
  std::u32string shown;
  // The step is left out of the loop head because a character may take one to four bytes; `length`
  // moves `i` on at the end of the body.
  for (std::size_t i = 0; i < line.size();) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and spoil the
    // comparisons below.
    auto byte = static_cast<unsigned char>(line[i]);
    char32_t code = byte;
    std::size_t length = 1;
    if (utf8 && byte >= 0x80) {
      // The lead byte tells the length of the sequence. A continuation byte, 0x80 to 0xBF, cannot
      // start one and gets 0, which the next line refuses.
      length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
      // Also refuses a sequence cut off by the end of the line, so the loop below never reads past
      // it.
      if (length < 2 || i + length > line.size()) return std::nullopt;
      // Keeps the payload bits of the lead byte. For C3 87 the length is 2 and the mask 0x1F,
      // leaving 3; the next byte adds its low six bits, 3 * 64 + 7 = 0xC7.
      code = byte & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        auto next = static_cast<unsigned char>(line[i + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = code << 6 | (next & 0x3F);
      }
    }
    // Drops NUL bytes along with the other control characters. The UTF-8 report has no NUL bytes
    // while the code page 437 one does, so counting them would shift the columns.
    if (code >= 0x20) shown.push_back(code);
    i += length;
  }
  return shown;
}

// Splits at CR LF only, so a lone CR or LF stays inside its line. What follows the last CR LF
// becomes a line as well: "A\r\n" gives "A" and an empty one.
std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(report.substr(start, end - start));
  }
  lines.push_back(report.substr(start));
  return lines;
}

TEST_F(RollcallRunTest, Utf8ReportKeepsEveryLabelAtItsColumn) {
  // The bytes are code page 437. A literal is split where the next letter is a hexadecimal digit,
  // as between \x8E and BERG, since the escape would otherwise swallow it.
  files.files["pxusers.dat"] = board::UserFile({
      board::RecordBuilder()
          .userName("FRAN\x80OIS M\x9ALLER")
          .address("\xC9\xCD\xBB"
                   " Stra\xE1"
                   "e 5, K\x94"
                   "ln")
          .phone("555-0101")
          .birthDate("01-02-60"),  // never logged on: NUL bytes there
      board::RecordBuilder()
          .userName("\xA5"
                    "O\xA4"
                    "O \x8E"
                    "BERG")
          .address("Caf\x82 \xB3\xDA\xC4\xBF \xFF\x7F")
          .lastOn("11-30-94"),
  });
  // Runs without the setting, to show that the default gives the same bytes as CP437 named
  // outright. Three different file names keep all three reports at hand.
  EXPECT_EQ(run({"/F:CP437.TXT"}), 0);
  environment.values["ROLLCALL_CHARSET"] = "CP437";
  EXPECT_EQ(run({"/F:SAME.TXT"}), 0);
  environment.values["ROLLCALL_CHARSET"] = "utf-8";
  EXPECT_EQ(run({"/F:UTF8.TXT"}), 0);

  const std::string& board = report("CP437.TXT");
  EXPECT_EQ(report("SAME.TXT"), board);
  const std::string& utf8 = report("UTF8.TXT");
  EXPECT_NE(utf8.find("User Name: FRAN\u00C7OIS M\u00DCLLER"),
            std::string::npos);
  EXPECT_NE(utf8.find("\u00D1O\u00F1O \u00C4BERG"), std::string::npos);
  EXPECT_NE(utf8.find("\u2554\u2550\u2557 Stra\u00DFe 5, K\u00F6ln"),
            std::string::npos);
  // Dates that were never set are NUL bytes in the record; they stay in the code page 437 report
  // and are left out in UTF-8.
  EXPECT_EQ(utf8.find('\0'), std::string::npos);
  EXPECT_NE(board.find('\0'), std::string::npos);

  const std::vector<std::string> boardLines = Lines(board);
  const std::vector<std::string> utf8Lines = Lines(utf8);
  // Has to end the test on failure, because the loop uses one index for both lists.
  ASSERT_EQ(utf8Lines.size(), boardLines.size());
  for (std::size_t i = 0; i < boardLines.size(); ++i) {
    SCOPED_TRACE(boardLines[i]);
    std::optional<std::u32string> inBoard =
        ShownCharacters(boardLines[i], false);
    std::optional<std::u32string> inUtf8 = ShownCharacters(utf8Lines[i], true);
    ASSERT_TRUE(inUtf8.has_value()) << "not UTF-8: " << utf8Lines[i];
    // Equal lengths are what makes the column by column comparison below valid. The lengths count
    // characters, so a letter that takes two bytes in UTF-8 still fills one column.
    ASSERT_EQ(inUtf8->size(), inBoard->size());
    // Every ASCII character, the labels among them, at the same column.
    for (std::size_t column = 0; column < inBoard->size(); ++column) {
      // From 0x7F up the two sides hold different numbers for the same character, such as 0x80 and
      // U+00C7, so only the count is compared there.
      if ((*inBoard)[column] < 0x7F) {
        EXPECT_EQ((*inUtf8)[column], (*inBoard)[column]) << "column " << column;
      }
    }
  }
}

TEST_F(RollcallRunTest, Utf8PrinterAndConsoleCarryTheSameLines) {
  files.files["pxusers.dat"] =
      board::UserFile({board::RecordBuilder().userName("J\x81RGEN")});
  EXPECT_EQ(run({}), 0);
  // Copied, not referenced: the second run opens /dev/lp0 again under the same name.
  const std::string board = report("/dev/lp0");
  const std::string console437 = console.sink.bytes;

  // A console of its own, so that the second run's output is not appended to the first one's.
  FakeConsole utf8Console;
  environment.values["ROLLCALL_CHARSET"] = "UTF8";
  EXPECT_EQ(RunRollcall({}, files, utf8Console, environment.lookup()), 0);
  // The same lines, with the letter in UTF-8 and the never-set dates' NUL
  // bytes left out.
  std::string expected = board;
  // The 6 counts bytes of the code page 437 name; the replacement is one byte longer, since its
  // second letter takes two.
  expected.replace(expected.find("J\x81RGEN"), 6, "J\u00FCRGEN");
  std::erase(expected, '\0');
  EXPECT_EQ(report("/dev/lp0"), expected);
  EXPECT_EQ(utf8Console.sink.bytes, console437);
}

TEST_F(RollcallRunTest, ErrorAbortsShowTheirOwnLinesFirst) {
  struct Case {
    const char* name;
    // The user file's directory as stored in the system data file. It is put in front of
    // pxusers.dat as it stands, so it brings its own backslash, and an empty one leaves the bare
    // name.
    std::string directory;
    const char* failingFile;
    // What the failed open reports. An empty message is shown as "Unprintable error".
    const char* message;
    std::string console;
    // The report is opened after the system data file and before the user file, so only a failing
    // user file leaves one behind. The banner goes out after that opening, which is why the first
    // two cases print none.
    bool reportOpen;
  } cases[] = {
      {"system file", "", "pxsysdat.sys", "Path/File access error",
       "Error Occurred trying to read PXSYSDAT file\r\n"
       "Program aborted...\r\n"
       "\r\n"
       "Path/File access error in ROLLCALL while opening pxsysdat.sys\r\n",
       false},
      {"output file", "", "OUT.TXT", "Path not found",
       "Error Occurred trying to write output to OUT.TXT\r\n"
       "Program aborted...\r\n"
       "\r\n"
       "Path not found in ROLLCALL while opening the report file "
       "OUT.TXT\r\n",
       false},
      {"user file", "BOARD\\", "BOARD\\pxusers.dat", "Path not found",
       kBannerConsole +
           "Error Occurred tyring to read PXUSERS in the BOARD\\ path\r\n"
           "Program aborted...\r\n"
           "\r\n"
           "Path not found in ROLLCALL while opening BOARD\\pxusers.dat\r\n",
       true},
      {"user file, empty directory", "", "pxusers.dat", "Bad file name",
       kBannerConsole +
           "Error Occurred tyring to read PXUSERS in the  path\r\n"
           "Program aborted...\r\n"
           "\r\n"
           "Bad file name in ROLLCALL while opening pxusers.dat\r\n",
       true},
      {"no message", "", "pxsysdat.sys", "",
       "Error Occurred trying to read PXSYSDAT file\r\n"
       "Program aborted...\r\n"
       "\r\n"
       "Unprintable error in ROLLCALL while opening pxsysdat.sys\r\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole fresh;
    MemoryFileSystem board;
    board.files["pxsysdat.sys"] = board::SystemDataFile(c.directory);
    // Makes just this one file fail to open; the files before it in the order open as usual.
    board.failOpen[c.failingFile] = c.message;
    EXPECT_EQ(RunRollcall({"/f:out.txt"}, board, fresh, environment.lookup()),
              1);
    EXPECT_EQ(fresh.sink.bytes, c.console);
    EXPECT_EQ(board.outputs.count("OUT.TXT"), c.reportOpen ? 1u : 0u);
    if (c.reportOpen) {
      // An aborted run still closes the report, with the banner as its whole content.
      EXPECT_EQ(board.outputs.at("OUT.TXT")->bytes, kBannerReport);
      EXPECT_TRUE(board.outputs.at("OUT.TXT")->closed);
    }
  }
}

TEST_F(RollcallRunTest, MissingPrinterIsAFatalErrorWithoutAnAbort) {
  // A report file that cannot be opened brings the "Program aborted..." lines; a printer that
  // cannot be opened shows the error line alone. The status is 1 either way.
  files.failOpen["/dev/lp0"] = "Device unavailable";
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(console.sink.bytes,
            "\r\nDevice unavailable in ROLLCALL while opening printer "
            "/dev/lp0 (ROLLCALL_LPT1)\r\n");
}

TEST_F(RollcallRunTest, PromptWaitsOnlyWhenInputAndOutputAreTerminals) {
  // The prompt belongs to a run that ended in an error, so one is provoked here.
  files.failOpen["/dev/lp0"] = "Device unavailable";
  console.terminalOutput = true;
  console.terminalInput = true;
  // Ctrl-C must not end the run once the prompt can be seen.
  console.onPrepareWait = [&] { console.sink.bytes += "<prepared>"; };
  // The hooks write their marks into the console's own output, so the single comparison below also
  // proves the order: error line, preparation, prompt, key, line end.
  console.onWait = [&] { console.sink.bytes += "<key>"; };
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(console.sink.bytes,
            "\r\nDevice unavailable in ROLLCALL while opening printer "
            "/dev/lp0 (ROLLCALL_LPT1)\r\n<prepared>\r\nHit any key to return "
            "to system<key>\r\n");

  // Output is a terminal but input is not. Waiting for a key would then hang or eat redirected
  // data, so neither the preparation nor the wait may happen.
  FakeConsole redirectedInput;
  redirectedInput.terminalOutput = true;
  EXPECT_EQ(RunRollcall({}, files, redirectedInput, environment.lookup()), 1);
  EXPECT_EQ(redirectedInput.preparedWaits, 0);
  EXPECT_EQ(redirectedInput.waits, 0);
}

TEST_F(RollcallRunTest, AReportFileThatIsABoardFileIsRefusedUntouched) {
  files.files["pxsysdat.sys"] = board::SystemDataFile("USERS\\");
  // Stored under a host path with a slash and lower-case letters, while the run names the report
  // USERS\PXUSERS.DAT. The refusal depends on both being recognized as the same file.
  files.files["USERS/pxusers.dat"] = "users";
  EXPECT_EQ(run({"/F:USERS\\pxusers.dat"}), 1);
  EXPECT_EQ(console.sink.bytes,
            "Error Occurred trying to write output to USERS\\PXUSERS.DAT\r\n"
            "Program aborted...\r\n"
            "\r\n"
            "Permission denied in ROLLCALL while opening the report file "
            "USERS\\PXUSERS.DAT\r\n");
  EXPECT_EQ(files.files.at("USERS/pxusers.dat"), "users");
  // The refusal has to come before the file is opened for writing, as opening it could already
  // empty it.
  EXPECT_TRUE(files.outputs.empty());
}

// A console that, like the process's own, holds back what the run writes
// until the run lets it through.
struct HoldingConsole : FakeConsole {
  void releaseOutput() override { ++released; }
  void discardOutput() override { ++discarded; }
  void writeDiagnostic(std::string_view line) override { diagnostics += line; }
  // Counters rather than flags, so that a second call shows too. Each run is expected to make
  // exactly one of the two calls, once.
  int released = 0;
  int discarded = 0;
  std::string diagnostics;
};

TEST_F(RollcallRunTest, StandardOutputOnABoardFileGetsNothing) {
  struct Case {
    const char* standardOutput;  // host path, empty: nowhere known
    const char* charset;         // a bad one ends the run before the board
    int exitStatus;
    const char* diagnostics;
  } cases[] = {
      {"", "CP437", 0, ""},
      {"OTHER.TXT", "CP437", 0, ""},
      {"USERS/pxusers.dat", "CP437", 1,
       "rollcall: standard output: Permission denied (the board file "
       "./USERS/pxusers.dat)\n"},
      {"pxsysdat.sys", "CP437", 1,
       "rollcall: standard output: Permission denied (the board file "
       "./pxsysdat.sys)\n"},
      {"USERS/pxusers.dat", "EBCDIC", 1,
       "rollcall: standard output: Permission denied (the board file "
       "./USERS/pxusers.dat)\n"},
      {"OTHER.TXT", "EBCDIC", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.standardOutput) + " " + c.charset);
    // The console is checked for what the run decided about its held output: let it through, or
    // drop it and say why on standard error.
    HoldingConsole held;
    MemoryFileSystem board;
    board.files["pxsysdat.sys"] = board::SystemDataFile("USERS\\");
    board.files["USERS/pxusers.dat"] =
        board::UserFile({board::RecordBuilder().userName("Bo B")});
    // An existing file that is not part of the board, so output to it is allowed.
    board.files["OTHER.TXT"] = "";
    board.host.standardOutput = c.standardOutput;
    // A copy taken before the run, to show that neither the board files nor OTHER.TXT were
    // changed.
    const auto before = board.files;
    testing::MemoryEnvironment settings;
    // With a bad character set the run fails before it reads the board, yet its error text must
    // not land in the user file either. So the check on standard output is needed on that path
    // too.
    settings.values["ROLLCALL_CHARSET"] = c.charset;
    EXPECT_EQ(RunRollcall({"/F:OUT.TXT"}, board, held, settings.lookup()),
              c.exitStatus);
    EXPECT_EQ(held.diagnostics, c.diagnostics);
    // The exit status cannot tell a refusal, because the bad character set with OTHER.TXT also
    // ends in 1 and its error text is let through.
    const bool refused = !std::string(c.diagnostics).empty();
    EXPECT_EQ(held.discarded, refused ? 1 : 0);
    EXPECT_EQ(held.released, refused ? 0 : 1);
    EXPECT_EQ(board.files, before);
    if (refused) {
      EXPECT_TRUE(board.outputs.empty());
    }
  }
}

TEST_F(RollcallRunTest, ABadPrinterSettingEndsTheRunBeforeAnyFileIsOpened) {
  // One below the allowed range. The setting is checked although this run writes to a file and
  // never needs the printer.
  environment.values["ROLLCALL_LPT1_TIMEOUT"] = "0";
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
    std::unique_ptr<RandomAccessFile> openSystemDataFile(
        std::string_view) override {
      // Not a RunError, so the run shows no "Program aborted..." lines and names the step under
      // way, reading and not opening.
      throw std::bad_alloc();
    }
  } exhausted;
  EXPECT_EQ(RunRollcall({}, exhausted, console, environment.lookup()), 1);
  EXPECT_EQ(console.sink.bytes,
            "\r\nOut of memory in ROLLCALL while reading pxsysdat.sys\r\n");
}

TEST_F(RollcallRunTest, AnAllocationFailingInAnotherReportShowsOutOfMemory) {
  struct FailingFileSystem : MemoryFileSystem {
    std::unique_ptr<RandomAccessFile> openSystemDataFile(
        std::string_view) override {
      throw RunError("Disk-media error");
    }
  } failing;
  // The console channel cannot get the memory for the error's line.
  struct ExhaustedConsole : FakeConsole {
    struct Sink : testing::MemorySink {
      // Makes the sink fail once only. The handler's second attempt, the out of memory line, has
      // to get through, or the test could not see it.
      bool exhausted = false;
      void write(std::string_view data) override {
        // Throws before anything is stored, so no part of the failed line shows up in `bytes`.
        if (!exhausted && data.find("Disk-media") != data.npos) {
          exhausted = true;
          throw std::bad_alloc();
        }
        MemorySink::write(data);
      }
    } exhaustedSink;
    ByteSink& output() override { return exhaustedSink; }
  } exhausted;
  EXPECT_EQ(RunRollcall({}, failing, exhausted, environment.lookup()), 1);
  // Only the end is compared, since lines written before the failure stay in the output.
  EXPECT_TRUE(exhausted.exhaustedSink.bytes.ends_with(
      "\r\nOut of memory in ROLLCALL while reading pxsysdat.sys\r\n"))
      << exhausted.exhaustedSink.bytes;
}

TEST_F(RollcallRunTest, AUsageThatCannotBeWrittenIsAnErrorOnStandardError) {
  struct FullConsole : FakeConsole {
    // The returned text is the reason of the failure, which the run repeats at the end of its
    // diagnostic line.
    std::string writeText(std::string_view) override {
      return "No space left on device";
    }
    void writeDiagnostic(std::string_view line) override {
      diagnostics += line;
    }
    std::string diagnostics;
  } full;
  for (const char* word : {"--help", "--version"}) {
    SCOPED_TRACE(word);
    // Diagnostics add up over the two runs, and each is compared on its own.
    full.diagnostics.clear();
    EXPECT_EQ(RunRollcall({word}, files, full, environment.lookup()), 1);
    EXPECT_EQ(full.diagnostics,
              "rollcall: write error: No space left on device\n");
  }
  EXPECT_EQ(full.sink.bytes, "");
  EXPECT_TRUE(files.files.empty());
}

// A user file that raises an abort mark as record `markAt` is read.
class MarkingFileSystem : public MemoryFileSystem {
 public:
  MarkingFileSystem(int markAt, int signal)
      : markAt_(markAt), signal_(signal) {}
  std::unique_ptr<RandomAccessFile> openUserFile(
      std::string_view name) override {
    // Wraps the real file and passes every call on, so the run sees ordinary records and the only
    // difference is the mark.
    struct File : RandomAccessFile {
      std::unique_ptr<RandomAccessFile> inner;
      int reads = 0, markAt = 0, signal = 0;
      std::int64_t length() override { return inner->length(); }
      void readAt(std::int64_t offset, std::span<char> out) override {
        // Counts before comparing, so the first read is number 1. The mark is set first and the
        // read still succeeds; it is up to the run to notice the mark afterwards.
        if (++reads == markAt) ProcessAbortMark().mark(signal);
        inner->readAt(offset, out);
      }
    };
    auto file = std::make_unique<File>();
    // The qualified name calls the base class; without it this function would call itself forever.
    file->inner = MemoryFileSystem::openUserFile(name);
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
    // 128 plus the signal's number, as shells report it: 128 + 2 = 130 for SIGINT, 128 + 15 = 143
    // for SIGTERM and 128 + 1 = 129 for SIGHUP.
    int status;
    // The mark comes with the read of record 3, and that record's counter is no longer shown. Only
    // SIGINT adds ^C and a line end.
    const char* ending;
  } cases[] = {
      {SIGINT, 130, "Reading Record 1 Reading Record 2 ^C\r\n"},
      {SIGTERM, 143, "Reading Record 1 Reading Record 2 "},
      {SIGHUP, 129, "Reading Record 1 Reading Record 2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    // The mark is not reset between the cases, so they also depend on a run not taking over the
    // signal of the one before, which would stop it ahead of record 1.
    MarkingFileSystem board(3, c.signal);
    board.files["pxusers.dat"] =
        board::UserFile(std::vector<board::RecordBuilder>(
            5, board::RecordBuilder().userName("A B")));
    FakeConsole fresh;
    EXPECT_EQ(RunRollcall({"/F:OUT.TXT"}, board, fresh, environment.lookup()),
              c.status);
    EXPECT_EQ(fresh.sink.bytes, kBannerConsole + "\r\n" + c.ending);
    EXPECT_EQ(board.outputs.at("OUT.TXT")->bytes, kBannerReport);
    EXPECT_TRUE(board.outputs.at("OUT.TXT")->closed);
  }
}

TEST_F(RollcallRunTest, AbortMarkIsNotActedOnWhileAnErrorAbortRuns) {
  files.failOpen["pxsysdat.sys"] = "Permission denied";
  // Sets the mark as soon as the console is armed, so it is pending while the failed opening is
  // reported. The run has to finish that report and return 1, not 130.
  console.onArm = [] { ProcessAbortMark().mark(SIGINT); };
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(console.sink.bytes.find("^C"), std::string::npos);
  EXPECT_NE(console.sink.bytes.find("Program aborted..."), std::string::npos);
}

TEST_F(RollcallRunTest, HelpAndVersionTouchNoFile) {
  EXPECT_EQ(run({"--help"}), 0);
  // rfind with position 0 can match only at the very start, so this checks the beginning of the
  // text without fixing the rest.
  EXPECT_EQ(console.sink.bytes.rfind(
                "Usage: rollcall [/P:lines] [/F:file] [/BUBBLE]\n", 0),
            0u);
  // Needed because the next check looks at the start of the output, where the usage would still
  // stand.
  console.sink.bytes.clear();
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(console.sink.bytes.rfind("rollcall ", 0), 0u);
  EXPECT_TRUE(files.files.empty());
  EXPECT_TRUE(files.outputs.empty());
  // Anything more is an ordinary command line.
  EXPECT_EQ(run({"--help", "/F:H"}), 0);
  // The report file proves that a second argument turns --help into part of a normal run.
  EXPECT_EQ(files.outputs.count("H"), 1u);
}

}  // namespace
}  // namespace rollcall
