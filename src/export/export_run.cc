#include "export/export_run.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>

#include "dos/board_file_guard.h"
#include "dos/dos_file_system.h"
#include "export/export_options.h"
#include "export/html_writer.h"
#include "export/sqlite_writer.h"
#include "export/text_writers.h"
#include "export/user_export.h"
#include "export/xlsx_writer.h"
#include "platform/abort_signal.h"
#include "platform/environment.h"
#include "platform/export_host.h"
#include "platform/export_output.h"
#include "platform/posix_host_directory.h"
#include "platform/run_error.h"
#include "userdata/system_data_file.h"
#include "userdata/user_file.h"

namespace rollcall {
namespace {

constexpr const char* kProgram = "rollcall-export";

void Complain(const std::string& message) {
  WriteStandardError(std::string(kProgram) + ": " + message + "\n");
}

// The progress line on a terminal: shown once the export has run about a
// second, redrawn in place, erased at the end.
class ProgressLine {
 public:
  ProgressLine()
      : enabled_(StandardErrorIsTerminal()),
        start_(std::chrono::steady_clock::now()) {}
  ~ProgressLine() { erase(); }

  void update(std::int64_t done, std::int64_t total) {
    if (!enabled_) return;
    if (!shown_ &&
        std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) {
      return;
    }
    std::string line = "\r" + std::string(kProgram) + ": " +
                       std::to_string(done) + " of " + std::to_string(total) +
                       " records";
    width_ = line.size() - 1;
    WriteStandardError(line);
    shown_ = true;
  }

  void erase() {
    if (!shown_) return;
    WriteStandardError("\r" + std::string(width_, ' ') + "\r");
    shown_ = false;
  }

 private:
  bool enabled_;
  bool shown_ = false;
  std::size_t width_ = 0;
  std::chrono::steady_clock::time_point start_;
};

int Export(const ExportOptions& options) {
  PosixHostDirectory host;
  DosFileSystem files(host, ProcessEnvironment, options.board);
  ReadOnlyBoardFile system = files.openReadOnly(kSystemDataFileName);
  std::string directory;
  try {
    directory = ReadUserFileDirectory(*system.file);
  } catch (const RunError& error) {
    throw RunError(system.path.path + ": " + error.what());
  }
  system.file.reset();
  ReadOnlyBoardFile users = files.openReadOnly(UserFile::FileName(directory));
  // The output is never one of the files the export reads.
  const BoardFileGuard guard(
      {GuardedFileAt(host, system.path.path, system.path.exists),
       GuardedFileAt(host, users.path.path, users.path.exists)});
  ExportOutput output =
      options.output == "-"
          ? ExportOutput::StandardOutput(
                [&guard](const OpenedIdentity& opened) {
                  guard.checkOpened(opened());
                })
          : ExportOutput::File(options.output,
                               [&host, guard](const std::string& path) {
                                 guard.checkPath(host, path);
                               });
  std::unique_ptr<RowWriter> writer;
  switch (options.format) {
    case ExportFormat::kCsv:
      writer = std::make_unique<CsvWriter>(output, options.spreadsheet,
                                           options.columns);
      break;
    case ExportFormat::kJsonLines:
      writer = std::make_unique<JsonLinesWriter>(output, options.columns);
      break;
    case ExportFormat::kSqlite:
      if (output.newFilePath().empty()) {
        throw RunError(output.name() +
                       ": the sqlite format needs a plain file");
      }
      writer = std::make_unique<SqliteWriter>(output.newFilePath(),
                                              output.name(), options.columns);
      break;
    case ExportFormat::kXlsx:
      if (output.newFilePath().empty()) {
        throw RunError(output.name() + ": the xlsx format needs a plain file");
      }
      writer = std::make_unique<XlsxWriter>(output.pathForLibrary(),
                                            output.name(), options.columns);
      break;
    case ExportFormat::kHtml:
      writer =
          std::make_unique<HtmlWriter>(output, options.columns, options.order);
      break;
  }
  ProgressLine progress;
  UserFile file(std::move(users.file));
  ExportUsers(file, users.path.path, options.order,
              options.format == ExportFormat::kSqlite ||
                  options.format == ExportFormat::kHtml,
              *writer, [&](std::int64_t done, std::int64_t total) {
                progress.update(done, total);
              });
  writer.reset();
  progress.erase();
  output.commit();
  return 0;
}

}  // namespace

int RunExport(int argc, char** argv) {
  // Every allocation, the first included, may fail.
  try {
    const ParsedExportOptions parsed = ParseExportOptions(
        std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!parsed.error.empty()) {
      Complain(parsed.error);
      WriteStandardError(
          "Try 'rollcall-export --help' for more information.\n");
      return 2;
    }
    if (parsed.options.help || parsed.options.version) {
      ExportOutput output =
          ExportOutput::StandardOutput([](const OpenedIdentity&) {});
      output.write(parsed.options.help
                       ? std::string(kExportUsage)
                       : std::string(kProgram) + " " ROLLCALL_VERSION "\n");
      return 0;
    }
    MarkAbortSignals();
    return Export(parsed.options);
  } catch (const AbortRequest& abort) {
    Complain("interrupted");
    return 128 + abort.signalNumber;
  } catch (const RunError& error) {
    Complain(error.what());
    return 1;
  } catch (const std::bad_alloc&) {
    // Written without allocating: there may be no memory for the message.
    WriteStandardError("rollcall-export: out of memory\n");
    return 1;
  }
}

}  // namespace rollcall
