#include "export/export_run.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>

#include "dos/board_file_guard.h"
#include "dos/dos_file_system.h"
#include "dos/dos_name.h"
#include "dos/file_identity.h"
#include "dos/host_messages.h"
#include "export/export_destination.h"
#include "export/export_options.h"
#include "export/html_writer.h"
#include "export/progress_text.h"
#include "export/shown_bytes.h"
#include "export/sqlite_writer.h"
#include "export/text_writers.h"
#include "export/user_export.h"
#include "export/xlsx_writer.h"
#include "platform/abort_signal.h"
#include "platform/environment.h"
#include "platform/run_error.h"
#include "platform/throw_host_error.h"
#include "userdata/system_data_file.h"
#include "userdata/user_file.h"

namespace rollcall {
namespace {

constexpr const char* kProgram = "rollcall-export";

// Standard error as the export writes its lines to it: silent once it is
// found open on one of the board's files, which no line may land on either.
class ErrorLines {
 public:
  explicit ErrorLines(ExportHost& host) : host_(host) {}

  void silence() { silent_ = true; }

  // Writes `text` as it stands; allocates nothing.
  void write(std::string_view text) {
    if (!silent_) host_.writeError(text);
  }

  void complain(const std::string& message) {
    write(std::string(kProgram) + ": " + message + "\n");
  }

 private:
  ExportHost& host_;
  bool silent_ = false;
};

// The progress line on a terminal: shown once the export has run about a
// second, redrawn in place, erased at the end.
class ProgressLine {
 public:
  ProgressLine(ExportHost& host, std::string lastPhase)
      : host_(host),
        enabled_(host.errorIsTerminal()),
        lastPhase_(std::move(lastPhase)),
        start_(std::chrono::steady_clock::now()) {}
  ~ProgressLine() { erase(); }

  void update(std::int64_t done, std::int64_t total) {
    if (!enabled_) return;
    if (!shown_ &&
        std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) {
      return;
    }
    std::string line = "\r" + std::string(kProgram) + ": " +
                       ProgressText(done, total, lastPhase_);
    // A shorter line covers the end of the longer one before it.
    const std::size_t width = line.size() - 1;
    if (width < width_) line += std::string(width_ - width, ' ');
    width_ = std::max(width_, width);
    host_.writeError(line);
    shown_ = true;
  }

  void erase() {
    if (!shown_) return;
    host_.writeError("\r" + std::string(width_, ' ') + "\r");
    shown_ = false;
  }

 private:
  ExportHost& host_;
  bool enabled_;
  std::string lastPhase_;
  bool shown_ = false;
  std::size_t width_ = 0;
  std::chrono::steady_clock::time_point start_;
};

// The system data file, or a message that says what a missing one means:
// no board in that folder.
ReadOnlyBoardFile OpenSystemDataFile(DosFileSystem& files,
                                     const std::string& board) {
  try {
    return files.openReadOnly(kSystemDataFileName);
  } catch (const RunError& error) {
    const std::string message = ProgramMessage(error);
    if (!message.ends_with(HostFileMessage("", HostFault::kNoSuchFile))) {
      throw;
    }
    throw RunError(message + " (no board in " +
                   (board == "." ? std::string("the current folder") : board) +
                   "; -b DIR names the board's folder)");
  }
}

// The user file that the board names, `name`: its messages show the
// board's bytes as a terminal may show them. `typed` is the part of its
// path the user gave. A name on a drive whose setting is missing says so.
ReadOnlyBoardFile OpenUserFile(DosFileSystem& files,
                               const EnvironmentLookup& environment,
                               const std::string& name,
                               const std::string& typed) {
  if (name.size() >= 2 && name[1] == ':') {
    const std::string setting = DriveSettingName(name[0]);
    const std::optional<std::string> folder = environment(setting);
    if (!folder || folder->empty()) {
      throw RunError(
          HostFileMessage(ShownBoardBytes(name), HostFault::kNoSuchFile) +
          " (" + setting + ", the folder of drive " +
          ShownBoardBytes(name.substr(0, 2)) + ", is not set)");
    }
  }
  try {
    return files.openReadOnly(name);
  } catch (const RunError& error) {
    throw RunError(ShownBoardMessage(ProgramMessage(error), typed));
  }
}

// What the user gave of the user file's path: the drive's folder, or the
// board's folder for a name that starts there.
std::string TypedPart(const EnvironmentLookup& environment,
                      const std::string& name, const std::string& board) {
  if (name.size() >= 2 && name[1] == ':') {
    return environment(DriveSettingName(name[0])).value_or("");
  }
  if (name.starts_with('\\') || name.starts_with('/')) return "";
  return board.ends_with('/') ? board : board + "/";
}

// The path a library writes `output` by, for a format that only a plain
// file can hold.
std::string PlainFilePath(ExportSink& output, const char* format) {
  std::string path = output.writerPath();
  if (path.empty()) {
    throw RunError(output.name() + ": the " + format +
                   " format needs a plain file");
  }
  return path;
}

int Export(const ExportOptions& options, HostDirectory& host,
           ExportHost& services, const EnvironmentLookup& environment,
           ErrorLines& errors) {
  DosFileSystem files(host, environment, options.board);
  ReadOnlyBoardFile system = OpenSystemDataFile(files, options.board);
  std::string directory;
  try {
    directory = ReadUserFileDirectory(*system.file);
  } catch (const RunError& error) {
    throw RunError(system.path.path + ": " + ProgramMessage(error));
  }
  system.file.reset();
  const std::string userFileName = UserFile::FileName(directory);
  const std::string typed = TypedPart(environment, userFileName, options.board);
  ReadOnlyBoardFile users =
      OpenUserFile(files, environment, userFileName, typed);
  const std::string shownUsers = ShownBoardPath(users.path.path, typed);
  // The output is never one of the files the export reads.
  const BoardFileGuard guard(
      {GuardedFileAt(host, system.path.path, system.path.exists),
       GuardedFileAt(host, users.path.path, users.path.exists)});
  try {
    guard.checkOpened(host.standardErrorIdentity());
  } catch (const RunError&) {
    errors.silence();
  }
  const std::unique_ptr<ExportSink> output =
      OpenExportOutput(services, options.output, guard);
  std::unique_ptr<RowWriter> writer;
  switch (options.format) {
    case ExportFormat::kCsv:
      writer = std::make_unique<CsvWriter>(*output, options.spreadsheet,
                                           options.columns);
      break;
    case ExportFormat::kJsonLines:
      writer = std::make_unique<JsonLinesWriter>(*output, options.columns);
      break;
    case ExportFormat::kSqlite:
      writer = std::make_unique<SqliteWriter>(PlainFilePath(*output, "sqlite"),
                                              output->name(), options.columns);
      break;
    case ExportFormat::kXlsx:
      writer = std::make_unique<XlsxWriter>(PlainFilePath(*output, "xlsx"),
                                            output->name(), options.columns);
      break;
    case ExportFormat::kHtml:
      writer =
          std::make_unique<HtmlWriter>(*output, options.columns, options.order);
      break;
  }
  // The user file as the export found it, to tell at the end whether the
  // rows are of one state of it.
  const std::optional<FileIdentity> read =
      host.identity({nullptr, users.path.path});
  const auto unchanged = [&] {
    // A file that cannot be looked at (NUL holds no bytes) is only
    // measured.
    if (!read) return true;
    const HostPlace place{nullptr, users.path.path};
    std::optional<FileIdentity> now = host.identity(place);
    if (!now) {
      // Not there by its name any more, or the look failed: a failure the
      // host names is reported as such.
      if (host.entry(place) != HostEntry::kPresent) return false;
      host.openReadOnly(users.path.path)->length();
      now = host.identity(place);
      if (!now) return false;
    }
    return SameFile(*read, *now) && now->size == read->size &&
           now->modifiedSeconds == read->modifiedSeconds &&
           now->modifiedNanoseconds == read->modifiedNanoseconds;
  };
  ProgressLine progress(services, options.format == ExportFormat::kSqlite
                                      ? "building indexes"
                                      : "finishing");
  UserFile file(std::move(users.file));
  // The database's rows are keyed by record, so its rows go in record
  // order, which fills the table's pages in key order, whatever order is
  // asked; listing_order carries the name order, as the page's rows carry
  // their places in it.
  const bool database = options.format == ExportFormat::kSqlite;
  ExportUsers(
      file, shownUsers, database ? ExportOrder::kRecord : options.order,
      database || options.format == ExportFormat::kHtml, *writer,
      [&](std::int64_t done, std::int64_t total) {
        progress.update(done, total);
      },
      unchanged);
  writer.reset();
  progress.erase();
  try {
    output->commit();
  } catch (const OutputNotOnDisk& error) {
    throw RunError(std::string(error.what()) +
                   " (the new output is in place but may not be on disk)");
  }
  return 0;
}

}  // namespace

int RunExport(std::span<const char* const> arguments, HostDirectory& files,
              ExportHost& host, const EnvironmentLookup& environment) {
  ErrorLines errors(host);
  // Every allocation, the first included, may fail.
  try {
    const ParsedExportOptions parsed = ParseExportOptions(
        std::vector<std::string>(arguments.begin(), arguments.end()));
    if (!parsed.error.empty()) {
      errors.complain(parsed.error);
      errors.write("Try 'rollcall-export --help' for more information.\n");
      return 2;
    }
    if (parsed.options.help || parsed.options.version) {
      const std::unique_ptr<ExportSink> output = host.openStandardOutput(
          kStandardOutputName, [](const OpenedIdentity&) {});
      output->write(parsed.options.help
                        ? std::string(kExportUsage)
                        : std::string(kProgram) + " " ROLLCALL_VERSION "\n");
      return 0;
    }
    host.markAbortSignals();
    return Export(parsed.options, files, host, environment, errors);
  } catch (const AbortRequest& abort) {
    errors.complain("interrupted");
    return 128 + abort.signalNumber;
  } catch (const RunError& error) {
    errors.complain(ProgramMessage(error));
    return 1;
  } catch (const std::bad_alloc&) {
    // Written without allocating: there may be no memory for the message.
    errors.write("rollcall-export: out of memory\n");
    return 1;
  }
}

}  // namespace rollcall
