// The fault sweep: the real program on a small board, with one call of the
// C library failing (or cut short) in each run, for every call a normal run
// makes. Whatever fails, the run ends honestly: exit 0 only with the very
// report of a normal run, otherwise exit 1 with a fatal-error line whose
// message is one of the program's and fits the fault and whose location
// names what failed; the board's files untouched, nothing created beside
// them, no process left behind.
//
// The failing calls come from a library preloaded into the program
// (fail_call.c), which also counts the calls of the normal run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "faults/fault_runs.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using board::RecordBuilder;
using faults::Fault;
using faults::FaultCase;
using faults::FittingMessages;
using faults::kShort;

// ---- Faults the program does not report right yet --------------------------

// ---- What may fail and how -------------------------------------------------

// Where the report of a run goes.
enum class Target { kReportFile, kPrinterFile, kPrinterCommand };

constexpr std::string_view kReportName = "R.LST";

// The program's own messages, as the fatal-error report shows them.
const std::set<std::string> kProgramMessages = {
    "Path not found",    "Bad file name",
    "Permission denied", "Path/File access error",
    "Too many files",    "Device unavailable",
    "Disk full",         "Out of paper",
    "Device fault",      "Disk not ready",
    "Disk-media error",  "Device timeout",
    "Device I/O error",  "Out of memory",
    "Unprintable error"};

// What a location must name for a fault of `function`: a board file, the
// report's target, or either.
enum class Names { kBoardFile, kTarget, kEither, kAnything };

Names LocationFor(const std::string& function) {
  if (function == "pread") return Names::kBoardFile;
  if (function == "write" || function == "ftruncate" || function == "poll" ||
      function == "pipe2" || function == "fork") {
    return Names::kTarget;
  }
  if (function == "malloc") return Names::kAnything;
  return Names::kEither;
}

// Whether a failure of `function` is to be located at the file it was
// called on. A look-up by name may fail on a board file's name while the
// report is opened (the check that the report is no board file), which
// that opening reports.
bool NamedByItsFile(const std::string& function) {
  return function == "open" || function == "fstat" || function == "pread" ||
         function == "write" || function == "close" ||
         function == "ftruncate" || function == "fcntl";
}

// The file name (upper-cased) on the second line of the hit file, where
// the preloaded library puts the file the failing call was made on.
std::string HitFile(const std::string& hit) {
  const std::size_t lineEnd = hit.find('\n');
  if (lineEnd == std::string::npos) return {};
  std::string path = hit.substr(lineEnd + 1);
  if (!path.empty() && path.back() == '\n') path.pop_back();
  if (path.starts_with("pipe:")) return "PIPE";
  std::string name = fs::path(path).filename().string();
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// What the location of a failure on `file` must hold; empty when the file
// is none of the board's, the report's or the printer's.
std::string LocationNaming(const std::string& file, Target target) {
  if (file == "PXUSERS.DAT") return "pxusers.dat";
  if (file == "PXSYSDAT.SYS") return "pxsysdat.sys";
  if (file == kReportName && target == Target::kReportFile) {
    return "the report file " + std::string(kReportName);
  }
  if (file == "PRINTER.OUT" || file == "PIPE") return "printer ";
  return {};
}

// Every function swept, with one or two faults that fit it.
const std::vector<Fault> kSweep = {
    {"open", {EIO, EMFILE, EINTR}},
    {"opendir", {EIO, EMFILE, EINTR}},
    {"readdir", {EIO, EBADF, EINTR}},
    {"lstat", {EIO, EACCES, EINTR}},
    {"stat", {EIO, EACCES, EINTR}},
    {"fstat", {EIO, EBADF, EINTR}},
    {"fstatat", {EIO, EACCES, EINTR}},
    {"pread", {EIO, kShort, EINTR}},
    {"write", {EIO, ENOSPC, kShort, EFBIG, EINTR}},
    {"close", {EIO, EINTR}},
    {"ftruncate", {EIO, EPERM, EINTR}},
    {"fcntl", {EBADF, EINTR}},
    {"poll", {ENOMEM, EINTR}},
    {"pipe2", {EMFILE, ENFILE}},
    {"fork", {EAGAIN, ENOMEM}},
    {"malloc", {ENOMEM}},
};

// ---- Runs ------------------------------------------------------------------

// One run's folder: the board in board/, the console's output, the
// printer's bytes and the preloaded library's files beside it.
struct RunFolder {
  fs::path root;
  fs::path board() const { return root / "board"; }
  fs::path console() const { return root / "console.txt"; }
  fs::path printer() const { return root / "printer.out"; }
  fs::path counts() const { return root / "counts.txt"; }
  fs::path hit() const { return root / "hit"; }
  fs::path report(Target target) const {
    return target == Target::kReportFile ? board() / std::string(kReportName)
                                         : printer();
  }
};

struct RunResult {
  int exitStatus = -1;  // 128 + n when killed by signal n
  bool hung = false;
  std::string console;
};

// Runs the program in the board folder.
RunResult RunProgram(const RunFolder& folder, Target target,
                     std::vector<std::pair<std::string, std::string>> added) {
  added.emplace_back("ROLLCALL_LPT1_TIMEOUT", "5");
  std::vector<std::string> arguments;
  switch (target) {
    case Target::kReportFile:
      arguments.push_back("/F:" + std::string(kReportName));
      break;
    case Target::kPrinterFile:
      added.emplace_back("ROLLCALL_LPT1", folder.printer().string());
      break;
    case Target::kPrinterCommand:
      // The folder's path in the command's words marks its processes.
      added.emplace_back("ROLLCALL_LPT1",
                         "|tee " + folder.printer().string() + " >/dev/null");
      break;
  }
  const faults::SpawnResult spawned = faults::RunPreloaded({ROLLCALL_BINARY,
                                                            arguments,
                                                            folder.board(),
                                                            folder.console(),
                                                            {},
                                                            added});
  return {spawned.exitStatus, spawned.hung, board::ReadFile(folder.console())};
}

// Every name under the board folder with, for the board's own files,
// their bytes and times: what a run must leave as it was.
std::map<std::string, std::string> BoardState(const fs::path& dir) {
  return faults::FolderState(dir, {std::string(kReportName)});
}

// The fatal-error line of a console, split into message and location;
// nullopt when there is none.
struct FatalLine {
  std::string message;
  std::string location;
};

std::optional<FatalLine> FindFatalLine(const std::string& console) {
  constexpr std::string_view kJoin = " in ROLLCALL while ";
  std::istringstream lines(console);
  std::string line;
  std::optional<FatalLine> found;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t join = line.find(kJoin);
    if (join == std::string::npos) continue;
    found = FatalLine{line.substr(0, join), line.substr(join + kJoin.size())};
  }
  return found;
}

// ---- The sweep -------------------------------------------------------------

class FaultSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<RecordBuilder> users;
    for (const char* name :
         {"ZOE ADAMS", "BOB MILLER", "ANN BAKER", "CARL DUNN", "EVE FOX"}) {
      users.push_back(RecordBuilder().userName(name).password("SECRET"));
    }
    board::WriteBoard(templateDir_ / "board", users);
    // Other names in the folders, for the look-up to pass over.
    board::WriteFile(templateDir_ / "board" / "README.TXT", "board\r\n");
    board::WriteFile(templateDir_ / "board" / "users" / "OTHER.DAT", "x");
  }

  // A fresh copy of the board for one run. The printer file exists, since
  // the printer is never created; it and the report file hold bytes of an
  // earlier run, which a run that fails to empty them leaves behind.
  RunFolder NewFolder(const std::string& name) {
    RunFolder folder{work_ / name};
    fs::create_directories(folder.root);
    fs::copy(templateDir_ / "board", folder.board(),
             fs::copy_options::recursive);
    const std::string earlier(20000, '#');
    board::WriteFile(folder.printer(), earlier);
    board::WriteFile(folder.board() / std::string(kReportName), earlier);
    return folder;
  }

  // Sweeps every call of every function for `target`.
  void Sweep(Target target) {
    const RunFolder normal = NewFolder("normal");
    const RunResult normalRun = RunProgram(
        normal, target, {{"ROLLCALL_FAULT_COUNTS", normal.counts().string()}});
    ASSERT_EQ(normalRun.exitStatus, 0) << normalRun.console;
    const std::string report = board::ReadFile(normal.report(target));
    ASSERT_NE(report.find("Total Entries: 5"), std::string::npos) << report;
    std::map<std::string, long> counts = faults::ReadCounts(normal.counts());
    ASSERT_FALSE(counts.empty()) << "the preloaded library counted nothing";
    if (target == Target::kPrinterCommand) {
      ASSERT_GT(counts["fork"], 0) << "the printer command was not started";
    }

    std::vector<FaultCase> cases;
    for (const Fault& fault : kSweep) {
      for (const int code : fault.faults) {
        for (long call = 1; call <= counts[fault.function]; ++call) {
          cases.push_back({fault.function, code, call});
        }
      }
    }

    auto check = [&](const FaultCase& one) {
      const std::string name = one.name();
      const RunFolder folder = NewFolder(name);
      const auto before = BoardState(folder.board());
      const RunResult run =
          RunProgram(folder, target, one.settings(folder.hit()));
      std::vector<std::string> broken;
      std::vector<std::string> fatal;
      if (run.hung) fatal.push_back("hung");
      const std::vector<std::string> left =
          faults::ProcessesMarked(folder.root.string());
      for (const std::string& process : left) {
        fatal.push_back("left running: " + process);
      }
      if (run.exitStatus != 0 && run.exitStatus != 1) {
        fatal.push_back("exit status " + std::to_string(run.exitStatus));
      }
      if (BoardState(folder.board()) != before) {
        broken.push_back("the board changed");
      }
      if (run.exitStatus == 0 &&
          board::ReadFile(folder.report(target)) != report) {
        broken.push_back("exit 0 with another report");
      }
      if (run.exitStatus == 1) {
        const std::optional<FatalLine> line = FindFatalLine(run.console);
        if (!line) {
          broken.push_back("exit 1 without a fatal-error line");
        } else {
          if (kProgramMessages.count(line->message) == 0) {
            broken.push_back("a message not the program's");
          } else if (FittingMessages(one.fault).count(line->message) == 0) {
            broken.push_back("a message that does not fit the fault");
          }
          const std::string& at = line->location;
          const bool board = at.find("pxsysdat.sys") != std::string::npos ||
                             at.find("pxusers.dat") != std::string::npos;
          const bool targetNamed =
              at.find(target == Target::kReportFile
                          ? "the report file " + std::string(kReportName)
                          : std::string("printer ")) != std::string::npos;
          const Names names = LocationFor(one.function);
          if ((names == Names::kBoardFile && !board) ||
              (names == Names::kTarget && !targetNamed) ||
              (names == Names::kEither && !board && !targetNamed)) {
            broken.push_back("a location that does not name what failed");
          }
        }
      }
      const std::string hit = board::ReadFile(folder.hit());
      const std::string file = HitFile(hit);
      if (one.function == "write" && file == "CONSOLE.TXT" &&
          run.exitStatus != 0) {
        broken.push_back("a console write that failed ended the run");
      }
      if (run.exitStatus == 1 && NamedByItsFile(one.function)) {
        const std::optional<FatalLine> line = FindFatalLine(run.console);
        const std::string named = LocationNaming(file, target);
        if (line && !named.empty() &&
            line->location.find(named) == std::string::npos) {
          broken.push_back("a location that does not name " + file);
        }
      }
      std::string text;
      for (const std::string& each : fatal) text += each + "; ";
      for (const std::string& each : broken) text += each + "; ";
      if (!text.empty()) {
        std::string shown = run.console.substr(
            run.console.size() > 300 ? run.console.size() - 300 : 0);
        std::replace(shown.begin(), shown.end(), '\r', ' ');
        text = name + " (exit " + std::to_string(run.exitStatus) +
               "): " + text + "console ends: " + shown;
      }
      if (text.empty()) {
        std::error_code ignored;
        fs::remove_all(folder.root, ignored);
      }
      return text;
    };
    faults::ReportFailures(cases.size(), faults::CheckCases(cases, check));
  }

  testing::ScopedTempDir scratch_;
  fs::path templateDir_ = scratch_ / "template";
  fs::path work_ = scratch_ / "runs";
};

TEST_F(FaultSweep, ReportFile) { Sweep(Target::kReportFile); }

// A board large enough that the report pass reads its user file into a
// mapping of its own, and the sort takes pages of its own: a run does
// without any mapping it cannot have, with the very report of a normal run.
TEST_F(FaultSweep, AMappingThatFailsIsDoneWithout) {
  std::vector<RecordBuilder> users;
  for (int i = 0; i < 4000; ++i) {
    users.push_back(RecordBuilder().userName("U " + std::to_string(9000 - i)));
  }
  board::WriteBoard(templateDir_ / "board", users);
  const RunFolder normal = NewFolder("normal");
  const RunResult normalRun =
      RunProgram(normal, Target::kReportFile,
                 {{"ROLLCALL_FAULT_COUNTS", normal.counts().string()}});
  ASSERT_EQ(normalRun.exitStatus, 0) << normalRun.console;
  const std::string report =
      board::ReadFile(normal.report(Target::kReportFile));
  std::map<std::string, long> counts = faults::ReadCounts(normal.counts());
  // The sort's scratch and the user file's buffer, at least.
  ASSERT_GE(counts["mmap"], 2);
  for (const int code : {ENOMEM, ENODEV}) {
    for (long call = 1; call <= counts["mmap"]; ++call) {
      const FaultCase one{"mmap", code, call};
      SCOPED_TRACE(one.name());
      const RunFolder folder = NewFolder(one.name());
      const auto before = BoardState(folder.board());
      const RunResult run =
          RunProgram(folder, Target::kReportFile, one.settings(folder.hit()));
      EXPECT_TRUE(fs::exists(folder.hit())) << "the call was not failed";
      EXPECT_EQ(run.exitStatus, 0) << run.console;
      EXPECT_EQ(board::ReadFile(folder.report(Target::kReportFile)), report);
      EXPECT_EQ(BoardState(folder.board()), before);
    }
  }
}

TEST_F(FaultSweep, PrinterFile) { Sweep(Target::kPrinterFile); }

TEST_F(FaultSweep, PrinterCommand) { Sweep(Target::kPrinterCommand); }

}  // namespace
}  // namespace rollcall
