// A whole run of the program on a board made from the input: the system data
// file, the command tail and the user file (see board_input.h), written into
// a scratch folder that is the current directory, read through the real
// host file system. Checked: the run ends normally or through the
// fatal-error report; the board's files are byte for byte as they were; and
// a run that ends normally leaves a report that ends with the closing form
// feed.
//
// Names that lead back to the board's files are part of the input: beside
// the board lie a symbolic and a hard link to the system data file, a
// symbolic link to where the user file is looked for, and a link to the
// folder itself; drive D: stands for the folder through that link; the
// printer is, chosen by the input, a file of its own or one of the board's
// files by one of those names. The run's own check has to keep the board
// whole against all of them.
//
// Nothing may reach outside the scratch folder: every drive letter stands for
// it, the printer is a file in it, and a name that leads out of it (from the
// host's root, through "..", or to the console) is not handed to the run. A
// user-file directory of that kind is cut from the system data file; a /F:
// name of that kind is overridden by a /F: of the harness's own in front of
// the tail.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dos/dos_file_system.h"
#include "dos/dos_name.h"
#include "dos/host_path.h"
#include "fuzz/board_input.h"
#include "fuzz/fuzz_check.h"
#include "platform/console_device.h"
#include "platform/null_device.h"
#include "platform/posix_host_directory.h"
#include "platform/run_error.h"
#include "run/command_line.h"
#include "run/rollcall_run.h"
#include "run/usage.h"
#include "support/file_contents.h"
#include "userdata/system_data_file.h"
#include "userdata/user_file.h"

namespace {

namespace fs = std::filesystem;
using rollcall::DosDevice;

constexpr std::string_view kPrinterFile = "printer.out";
constexpr std::string_view kOwnReportName = "REPORT.LST";
constexpr std::string_view kFolderLink = "BOARD";

// The printer of the run under way: a name in the scratch folder.
std::string gPrinter(kPrinterFile);
// ROLLCALL_CHARSET for this run: unset, or UTF-8 when the first byte of the
// system data file, which the program never reads, is odd.
std::optional<std::string> gCharacterSet;

// The console of a run nobody watches: output dropped, no terminal.
class DiscardingConsole : public rollcall::ConsoleDevice {
 public:
  rollcall::ByteSink& output() override { return sink_; }
  bool outputIsTerminal() const override { return false; }
  bool inputIsTerminal() const override { return false; }
  void armAbortKeys() override {}
  void waitForKey() override {}

 private:
  rollcall::NullSink sink_;
};

const fs::path& Scratch() {
  static const fs::path dir = [] {
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0;; ++attempt) {
      fs::path candidate = base / ("rollcall-fuzz-" + std::to_string(random()));
      if (fs::create_directory(candidate)) return candidate;
      if (attempt == 100) std::abort();
    }
  }();
  return dir;
}

void RemoveScratch() {
  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
}

// The folder the fuzzer was started in, where it keeps its corpus; the run
// itself happens in the scratch folder.
const fs::path& StartFolder() {
  static const fs::path dir = fs::current_path();
  return dir;
}

void EmptyScratch() {
  for (const fs::directory_entry& entry : fs::directory_iterator(Scratch())) {
    fs::remove_all(entry.path());
  }
}

std::optional<std::string> Environment(std::string_view name) {
  if (name == "ROLLCALL_LPT1") return (Scratch() / gPrinter).string();
  if (name == "ROLLCALL_LPT1_TIMEOUT") return "1";
  if (name == "ROLLCALL_CHARSET") return gCharacterSet;
  if (name == "ROLLCALL_DRIVE_D") return (Scratch() / kFolderLink).string();
  if (name.starts_with("ROLLCALL_DRIVE_")) return Scratch().string();
  return std::nullopt;
}

// The links beside the board. `userFile` is the host path, relative to the
// scratch folder, at which the run looks for the user file first.
void MakeLinks(const std::string& userFile) {
  std::error_code ignored;
  fs::create_directory_symlink(".", Scratch() / kFolderLink, ignored);
  fs::create_symlink(rollcall::kSystemDataFileName, Scratch() / "SYS.LNK",
                     ignored);
  fs::create_hard_link(Scratch() / rollcall::kSystemDataFileName,
                       Scratch() / "SYS.HRD", ignored);
  if (!userFile.empty()) {
    fs::create_symlink(userFile, Scratch() / "USERS.LNK", ignored);
  }
}

// The printer for an input: most often a file of its own, else one of the
// board's files by one of its names.
std::string PrinterFor(const rollcall::fuzz::BoardInput& board,
                       const std::string& userFile) {
  const unsigned choice =
      board.commandTail.empty()
          ? 0
          : static_cast<unsigned char>(board.commandTail.back()) % 8;
  switch (choice) {
    case 1:
      return rollcall::kSystemDataFileName;
    case 2:
      return "SYS.LNK";
    case 3:
      return "SYS.HRD";
    case 4:
      return userFile.empty() ? std::string(kPrinterFile) : userFile;
    case 5:
      return "USERS.LNK";
    case 6:
      return std::string(kFolderLink) + "/" + rollcall::kSystemDataFileName;
    default:
      return std::string(kPrinterFile);
  }
}

using rollcall::testing::ReadFile;
using rollcall::testing::WriteFile;

enum class Reach {
  kRefused,  // the run rejects the name before it touches the host
  kInside,   // it stays in the scratch folder
  kOutside,  // it could lead anywhere
};

Reach ReachOf(std::string_view name) {
  try {
    rollcall::CheckDosName(name);
  } catch (const rollcall::RunError&) {
    return Reach::kRefused;
  }
  if (rollcall::DeviceOfName(name) == DosDevice::kConsole) {
    return Reach::kOutside;
  }
  const rollcall::DosName parts = rollcall::SplitDosName(name);
  if (parts.fromRoot && parts.drive == 0) return Reach::kOutside;
  if (parts.fileName == "..") return Reach::kOutside;
  for (const std::string& directory : parts.directories) {
    if (directory == "..") return Reach::kOutside;
  }
  return Reach::kInside;
}

// The user-file directory as the run reads it from `systemData`.
std::string UserFileDirectory(const std::string& systemData) {
  const std::size_t at = rollcall::kDirectoryLengthOffset;
  if (systemData.size() <= at) return std::string();
  std::string directory =
      systemData.substr(at + 1, static_cast<unsigned char>(systemData[at]));
  directory.resize(static_cast<unsigned char>(systemData[at]), '\0');
  return directory;
}

// Writes the user file where the run will look for `name`, making its
// directories; nullopt when it cannot be placed there. `relative` is set to
// its host path relative to the scratch folder, also when the bytes could
// not be written.
std::optional<fs::path> PlaceUserFile(std::string_view name,
                                      std::string_view bytes,
                                      std::string& relative) {
  relative.clear();
  if (ReachOf(name) != Reach::kInside ||
      rollcall::DeviceOfName(name) != DosDevice::kNone) {
    return std::nullopt;
  }
  const rollcall::DosName parts = rollcall::SplitDosName(name);
  if (parts.drive != 0 || parts.fileName.empty()) return std::nullopt;
  fs::path path = Scratch();
  for (const std::string& directory : parts.directories) {
    path /= directory;
    std::error_code error;
    fs::create_directory(path, error);
    if (!fs::is_directory(path, error)) return std::nullopt;
  }
  path /= parts.fileName;
  relative = path.lexically_relative(Scratch()).string();
  try {
    WriteFile(path, bytes);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  return path;
}

// Where the report of a run with `arguments` goes: its file, or nullopt
// when there is nothing to check (no report made, or made on NUL). Sets
// `usable` to false for a /F: name the run must not be given.
std::optional<fs::path> ReportFile(const std::vector<std::string>& arguments,
                                   bool& usable) {
  usable = true;
  const fs::path printer = Scratch() / gPrinter;
  const std::string name =
      rollcall::OptionValue(rollcall::CommandLineText(arguments), "/F:");
  if (name.empty()) return printer;
  switch (ReachOf(name)) {
    case Reach::kRefused:
      return std::nullopt;
    case Reach::kOutside:
      usable = false;
      return std::nullopt;
    case Reach::kInside:
      break;
  }
  switch (rollcall::DeviceOfName(name)) {
    case DosDevice::kPrinter:
      return printer;
    case DosDevice::kNone:
      break;
    default:
      return std::nullopt;
  }
  const rollcall::DosName parts = rollcall::SplitDosName(name);
  if (parts.fileName.empty()) return std::nullopt;
  try {
    rollcall::PosixHostDirectory host;
    const rollcall::HostPath found = rollcall::FindHostPath(
        host, parts, rollcall::StartDirectory(parts, Environment));
    return fs::absolute(found.path);
  } catch (const rollcall::RunError&) {
    return std::nullopt;  // the run cannot find the folder either
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFolder();
  Scratch();
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  EmptyScratch();
  // Names without a drive start here, for the harness as for the run.
  fs::current_path(Scratch());
  rollcall::fuzz::BoardInput board =
      rollcall::fuzz::SplitBoardInput(data, size);

  std::string userFileName =
      rollcall::UserFile::FileName(UserFileDirectory(board.systemData));
  if (ReachOf(userFileName) == Reach::kOutside) {
    board.systemData[rollcall::kDirectoryLengthOffset] = '\0';
    userFileName = rollcall::UserFile::FileName("");
  }
  const fs::path systemDataFile = Scratch() / rollcall::kSystemDataFileName;
  WriteFile(systemDataFile, board.systemData);
  WriteFile(Scratch() / kPrinterFile, "");
  std::string userFilePlace;
  const std::optional<fs::path> userFile =
      PlaceUserFile(userFileName, board.userFile, userFilePlace);
  MakeLinks(userFilePlace);
  gPrinter = PrinterFor(board, userFilePlace);
  gCharacterSet = std::nullopt;
  if (!board.systemData.empty() && (board.systemData[0] & 1) != 0) {
    gCharacterSet = "UTF-8";
  }

  std::vector<std::string> arguments{board.commandTail};
  bool usable = true;
  std::optional<fs::path> report = ReportFile(arguments, usable);
  if (!usable) {
    arguments[0] = "/F:" + std::string(kOwnReportName) + " " + arguments[0];
    report = ReportFile(arguments, usable);
    FUZZ_CHECK(usable);
  }
  const bool usage = rollcall::UsageRequest(arguments).has_value();

  rollcall::PosixHostDirectory host;
  rollcall::DosFileSystem fileSystem(host, Environment);
  DiscardingConsole console;
  const int status =
      rollcall::RunRollcall(arguments, fileSystem, console, Environment);
  fs::current_path(StartFolder());

  FUZZ_CHECK(status == 0 || status == 1);
  FUZZ_CHECK(ReadFile(systemDataFile) == board.systemData);
  if (userFile) FUZZ_CHECK(ReadFile(*userFile) == board.userFile);
  if (status == 0 && !usage && report) {
    FUZZ_CHECK(ReadFile(*report).ends_with("\x0c\r\n"));
  }
  return 0;
}
