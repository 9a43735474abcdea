// The fault sweep of rollcall-export: the real program on a small board,
// in each of its formats, with one call of the C library failing (or cut
// short) in each run, for every call of a normal run (a sample of them
// for malloc and write, which are many). Whatever fails, the run ends
// honestly: exit 0 only with the very output of a normal run, otherwise
// exit 1 with a "rollcall-export: ..." message that names the cause; the
// board's files untouched, nothing created beside them or beside the
// output, an old output file kept whole, no process left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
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
using faults::kShort;

// ---- What may fail and how -------------------------------------------------

// Every function swept, with one or two faults that fit it.
const std::vector<Fault> kSweep = {
    {"open", {EIO, EMFILE, EINTR}},
    {"opendir", {EIO, EMFILE, EINTR}},
    {"readdir", {EIO, EBADF, EINTR}},
    {"lstat", {EIO, EACCES, EINTR}},
    {"stat", {EIO, EACCES, EINTR}},
    {"fstat", {EIO, EBADF, EINTR}},
    {"fstatat", {EIO, EINTR}},
    {"pread", {EIO, kShort, EINTR}},
    {"read", {EIO, kShort, EINTR}},
    {"write", {EIO, ENOSPC, kShort, EFBIG, EINTR}},
    {"pwrite", {EIO, ENOSPC, kShort, EFBIG, EINTR}},
    {"close", {EIO, EINTR}},
    {"ftruncate", {EIO, EINTR}},
    {"fcntl", {EBADF, EIO, EINTR}},
    {"fsync", {EIO, ENOSPC, EINTR}},
    {"fchmod", {EIO, EPERM}},
    {"mkostemp", {EACCES, ENOSPC}},
    {"rename", {EIO, EACCES, EINTR}},
    // EOPNOTSUPP: a file system that makes no file without a name.
    {"openat", {EACCES, EIO, ENOSPC, EOPNOTSUPP, EINTR}},
    {"linkat", {EIO, ENOSPC}},
    {"renameat", {EIO, EACCES, EINTR}},
    {"unlinkat", {EIO}},
    {"malloc", {ENOMEM}},
};

// Of functions called more often than this (malloc in the database
// library), a sample of the calls is made to fail: the first ones, then
// evenly spread, and the last ones.
constexpr long kEveryCallUpTo = 400;

std::vector<long> CallsToFail(long count) {
  std::vector<long> calls;
  if (count <= kEveryCallUpTo) {
    for (long call = 1; call <= count; ++call) calls.push_back(call);
    return calls;
  }
  constexpr long kEnds = 100;
  for (long call = 1; call <= kEnds; ++call) calls.push_back(call);
  const long stride =
      std::max(1L, (count - 2 * kEnds) / (kEveryCallUpTo - 2 * kEnds));
  for (long call = kEnds + 1; call <= count - kEnds; call += stride) {
    calls.push_back(call);
  }
  for (long call = count - kEnds + 1; call <= count; ++call) {
    calls.push_back(call);
  }
  return calls;
}

// The messages of the database library, for faults in its own calls.
// Where the library gives no host error, some name only what followed:
// a file that could not be opened for writing is opened for reading
// ("readonly"), and a page header that could not be read is taken for a
// damaged one ("malformed").
const std::set<std::string> kDatabaseMessages = {
    "disk I/O error",
    "unable to open database file",
    "database is locked",
    "database or disk is full",
    "out of memory",
    "attempt to write a readonly database",
    "database disk image is malformed"};

// Whether the board file is opened by the export itself, which reports a
// failure there in the host's own words; its names are looked up, and its
// size and bytes read, through the host error table.
bool OpenedByTheExport(const FaultCase& one, const faults::Hit& hit) {
  return (one.function == "open" || one.function == "fcntl") &&
         (hit.path.ends_with("/pxsysdat.sys") ||
          hit.path.ends_with("/PXUSERS.DAT"));
}

// Whether a message names the cause of the fault: the host's text for it,
// a message of the host error table that fits it where the table is used,
// or, for a database named `database` (empty when there is none), the
// database library's own message.
bool MessageFits(const std::string& message, const FaultCase& one,
                 const faults::Hit& hit, const std::string& database) {
  const int fault = one.fault;
  // An interrupted call is finished or made again, never a failure.
  if (fault == EINTR) return false;
  if (fault == ENOMEM && message == "rollcall-export: out of memory") {
    return true;
  }
  std::set<std::string> reasons;
  if (!OpenedByTheExport(one, hit)) reasons = faults::FittingMessages(fault);
  if (fault != kShort) reasons.insert(std::strerror(fault));
  for (const std::string& reason : reasons) {
    if (message.ends_with(": " + reason)) return true;
  }
  if (database.empty() ||
      !message.starts_with("rollcall-export: " + database + ": ")) {
    return false;
  }
  // The library's message with the host's error that caused it, or one
  // of the library's own that say what the fault was.
  if (fault != kShort &&
      message.ends_with(std::string(" (") + std::strerror(fault) + ")")) {
    return true;
  }
  return std::any_of(
      kDatabaseMessages.begin(), kDatabaseMessages.end(),
      [&](const std::string& text) { return message.ends_with(": " + text); });
}

// ---- The forms of an export ------------------------------------------------

enum class Form {
  kCsv,
  kJsonLines,
  kSqlite,
  kXlsx,
  kHtml,
  kCsvToStandardOutput
};

struct FormInfo {
  const char* format;
  const char* outputName;  // in out/; empty for standard output
};

FormInfo InfoOf(Form form) {
  switch (form) {
    case Form::kCsv:
      return {"csv", "users.csv"};
    case Form::kJsonLines:
      return {"jsonl", "users.jsonl"};
    case Form::kSqlite:
      return {"sqlite", "users.db"};
    case Form::kXlsx:
      return {"xlsx", "users.xlsx"};
    case Form::kHtml:
      return {"html", "users.html"};
    case Form::kCsvToStandardOutput:
      break;
  }
  return {"csv", ""};
}

// One run's folder: the board in board/, the output folder out/ (with an
// earlier output in it), the program's standard output and error and the
// preloaded library's files beside them.
struct RunFolder {
  fs::path root;
  fs::path board() const { return root / "board"; }
  fs::path out() const { return root / "out"; }
  fs::path standardOutput() const { return root / "stdout.txt"; }
  fs::path standardError() const { return root / "stderr.txt"; }
  fs::path counts() const { return root / "counts.txt"; }
  fs::path hit() const { return root / "hit"; }
};

const std::set<std::string> kRunFiles = {
    "board", "out", "stdout.txt", "stderr.txt", "counts.txt", "hit"};

struct RunResult {
  int exitStatus = -1;
  bool hung = false;
  std::string standardOutput;
  std::string standardError;
};

RunResult RunExport(const RunFolder& folder, Form form,
                    std::vector<std::pair<std::string, std::string>> added) {
  const FormInfo info = InfoOf(form);
  // The folder's path in the arguments marks the run's processes.
  std::vector<std::string> arguments = {"-b", folder.board().string(), "-f",
                                        info.format};
  if (form != Form::kCsvToStandardOutput) {
    arguments.push_back("-o");
    arguments.push_back((folder.out() / info.outputName).string());
  }
  const faults::SpawnResult spawned = faults::RunPreloaded(
      {EXPORT_BINARY, arguments, folder.root, folder.standardOutput(),
       folder.standardError(), std::move(added)});
  return {spawned.exitStatus, spawned.hung,
          board::ReadFile(folder.standardOutput()),
          board::ReadFile(folder.standardError())};
}

// The rows of a database as the sqlite3 command shows them, with the
// schema's version and the library's own check of the file.
std::string DatabaseRows(const fs::path& file, const fs::path& scratch) {
  const fs::path commands = scratch.string() + ".sql";
  const fs::path shown = scratch.string() + ".txt";
  board::WriteFile(commands,
                   "PRAGMA integrity_check;\nPRAGMA user_version;\n.dump\n");
  faults::Spawn spawn{
      "/usr/bin/sqlite3",
      {"-batch", "-readonly", file.string(), ".read " + commands.string()},
      scratch.parent_path(),
      shown,
      {},
      {},
      false};
  const faults::SpawnResult result = faults::RunPreloaded(spawn);
  std::string rows = "exit " + std::to_string(result.exitStatus) + "\n" +
                     board::ReadFile(shown);
  fs::remove(commands);
  fs::remove(shown);
  return rows;
}

// ---- The sweep -------------------------------------------------------------

class ExportFaultSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists("/usr/bin/sqlite3"))
        << "the sweep reads databases back with the sqlite3 command "
           "(Debian package sqlite3)";
    std::vector<RecordBuilder> users;
    for (const char* name : {"ZOE ADAMS", "BOB MILLER", "ANN BAKER",
                             "CARL DUNN", "EVE FOX", "Fran\x87ois"}) {
      users.push_back(RecordBuilder()
                          .userName(name)
                          .password("SECRET")
                          .address("1 Main St, \"Apt\" 2")
                          .lastOn("06-30-91")
                          .birthDate("02-30-70"));
    }
    board::WriteBoard(templateDir_ / "board", users);
    // Other names in the folders, for the look-up to pass over.
    board::WriteFile(templateDir_ / "board" / "README.TXT", "board\r\n");
    board::WriteFile(templateDir_ / "board" / "users" / "OTHER.DAT", "x");
  }

  // A fresh copy of the board, and an output folder holding an earlier
  // output of the form. Its mode, which the new output is to keep, is none
  // that a usual umask or a temporary file's 0600 gives.
  RunFolder NewFolder(const std::string& name, Form form) {
    RunFolder folder{work_ / name};
    fs::create_directories(folder.out());
    fs::copy(templateDir_ / "board", folder.board(),
             fs::copy_options::recursive);
    board::WriteFile(folder.out() / "OTHER.TXT", "another file\n");
    const std::string outputName = InfoOf(form).outputName;
    if (!outputName.empty()) {
      board::WriteFile(folder.out() / outputName, std::string(20000, '#'));
      fs::permissions(folder.out() / outputName, fs::perms::owner_read |
                                                     fs::perms::owner_write |
                                                     fs::perms::others_read);
    }
    return folder;
  }

  void Sweep(Form form) {
    const std::string outputName = InfoOf(form).outputName;
    const RunFolder normal = NewFolder("normal", form);

    const RunResult normalRun = RunExport(
        normal, form, {{"ROLLCALL_FAULT_COUNTS", normal.counts().string()}});
    ASSERT_EQ(normalRun.exitStatus, 0) << normalRun.standardError;
    ASSERT_EQ(normalRun.standardError, "");
    const fs::path normalFile = normal.out() / outputName;
    const std::string output = outputName.empty() ? normalRun.standardOutput
                                                  : board::ReadFile(normalFile);
    const std::string rows =
        form == Form::kSqlite ? DatabaseRows(normalFile, normal.root / "rows")
                              : std::string();
    if (form == Form::kSqlite) {
      ASSERT_NE(rows.find("exit 0\nok\n"), std::string::npos) << rows;
    } else if (form == Form::kXlsx) {
      // A zip file; the same users give the same bytes.
      ASSERT_TRUE(output.starts_with("PK\x03\x04")) << output.substr(0, 8);
    } else {
      ASSERT_NE(output.find("ZOE ADAMS"), std::string::npos) << output;
    }
    const std::map<std::string, long> counts =
        faults::ReadCounts(normal.counts());
    ASSERT_FALSE(counts.empty()) << "the preloaded library counted nothing";

    std::vector<FaultCase> cases;
    for (const Fault& fault : kSweep) {
      // libxlsxwriter (1.1.4) does not look at every allocation it makes:
      // one that fails while it writes the file's parts crashes it (a
      // string copied into a null attribute) or leaves a cell out with
      // only its own "[ERROR]" line. No caller can mend that, so the
      // workbook's sweep leaves allocations out; every other call is swept.
      if (form == Form::kXlsx && fault.function == "malloc") continue;
      const auto count = counts.find(fault.function);
      ASSERT_NE(count, counts.end()) << fault.function << " is not counted";
      for (const int code : fault.faults) {
        for (const long call : CallsToFail(count->second)) {
          cases.push_back({fault.function, code, call});
        }
      }
    }

    auto check = [&](const FaultCase& one) -> std::string {
      const RunFolder folder = NewFolder(one.name(), form);
      const auto boardBefore = faults::FolderState(folder.board(), {});
      const auto outBefore = faults::FolderState(folder.out(), {});
      const RunResult run = RunExport(folder, form, one.settings(folder.hit()));
      const faults::Hit hit = faults::ReadHit(folder.hit());
      std::vector<std::string> broken;
      if (run.hung) broken.push_back("hung");
      for (const std::string& process :
           faults::ProcessesMarked(folder.root.string())) {
        broken.push_back("left running: " + process);
      }
      if (run.exitStatus != 0 && run.exitStatus != 1) {
        broken.push_back("exit status " + std::to_string(run.exitStatus));
      }
      if (faults::FolderState(folder.board(), {}) != boardBefore) {
        broken.push_back("the board changed");
      }
      for (const fs::directory_entry& entry :
           fs::directory_iterator(folder.root)) {
        if (kRunFiles.count(entry.path().filename()) == 0) {
          broken.push_back("created " + entry.path().filename().string());
        }
      }
      if (!outputName.empty() && !run.standardOutput.empty()) {
        broken.push_back("wrote to standard output");
      }
      auto outAfter = faults::FolderState(folder.out(), {});
      const auto isTheOutput = [&](const fs::path& file) {
        return board::ReadFile(file) == output ||
               (form == Form::kSqlite &&
                DatabaseRows(file, folder.root / "rows") == rows);
      };
      // Nothing but the output itself is new.
      const auto onlyTheOutputChanged = [&] {
        outAfter.erase(outputName);
        auto kept = outBefore;
        kept.erase(outputName);
        return outAfter == kept;
      };
      if (run.exitStatus == 0) {
        if (!run.standardError.empty()) broken.push_back("a message");
        if (outputName.empty()) {
          if (run.standardOutput != output) broken.push_back("another output");
        } else {
          const fs::path file = folder.out() / outputName;
          if (fs::exists(file) && !isTheOutput(file)) {
            broken.push_back("another output");
          }
          // EPERM from fchmod of the export's own file is a file system
          // that keeps no modes (FAT): the output is written without one.
          const bool keepsNoModes =
              one.function == "fchmod" && one.fault == EPERM;
          if (fs::exists(file) && !keepsNoModes &&
              fs::status(file).permissions() !=
                  fs::status(normalFile).permissions()) {
            broken.push_back("the output's mode changed");
          }
          if (!onlyTheOutputChanged()) {
            broken.push_back("the output folder changed");
          }
        }
      } else if (run.exitStatus == 1) {
        std::string message = run.standardError;
        // The folder that holds the new name could not be synced: the
        // output is in place, and the message says so.
        const std::string inPlace =
            " (the new output is in place but may not be on disk)\n";
        if (hit.function == "fsync" && hit.path == folder.out().string() &&
            message.ends_with(inPlace)) {
          message.erase(message.size() - inPlace.size());
          message += "\n";
          const fs::path file = folder.out() / outputName;
          if (!fs::exists(file) || !isTheOutput(file)) {
            broken.push_back("no new output in place");
          }
          if (!onlyTheOutputChanged()) {
            broken.push_back("the output folder changed");
          }
        } else if (outAfter != outBefore) {
          broken.push_back("the output folder changed");
        }
        const bool messageLost =
            hit.function == "write" && hit.path == folder.standardError();
        if (!messageLost) {
          if (!message.starts_with("rollcall-export: ") ||
              !message.ends_with("\n") ||
              message.find('\n') != message.size() - 1) {
            broken.push_back("not one message line");
          } else {
            message.pop_back();
            const std::string database =
                form == Form::kSqlite ? (folder.out() / outputName).string()
                                      : std::string();
            if (!MessageFits(message, one, hit, database)) {
              broken.push_back("a message that does not name the fault");
            }
          }
        }
      }
      if (broken.empty()) {
        std::error_code ignored;
        fs::remove_all(folder.root, ignored);
        return {};
      }
      std::string text = one.name() + " (exit " +
                         std::to_string(run.exitStatus) + ", " + hit.function +
                         " on " + hit.path + "): ";
      for (const std::string& each : broken) text += each + "; ";
      text += "stderr: " + run.standardError;
      return text;
    };
    const std::vector<std::string> failures = faults::CheckCases(cases, check);
    faults::ReportFailures(cases.size(), failures);
  }

  testing::ScopedTempDir scratch_;
  fs::path templateDir_ = scratch_ / "template";
  fs::path work_ = scratch_ / "runs";
};

TEST_F(ExportFaultSweep, Csv) { Sweep(Form::kCsv); }

TEST_F(ExportFaultSweep, JsonLines) { Sweep(Form::kJsonLines); }

TEST_F(ExportFaultSweep, Sqlite) { Sweep(Form::kSqlite); }

TEST_F(ExportFaultSweep, Xlsx) { Sweep(Form::kXlsx); }

TEST_F(ExportFaultSweep, Html) { Sweep(Form::kHtml); }

TEST_F(ExportFaultSweep, CsvToStandardOutput) {
  Sweep(Form::kCsvToStandardOutput);
}

}  // namespace
}  // namespace rollcall
