#include "run/rollcall_run.h"

#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "bytes/control_byte.h"
#include "dos/host_messages.h"
#include "platform/abort_signal.h"
#include "platform/run_error.h"
#include "print/character_set.h"
#include "print/cp437_utf8_sink.h"
#include "print/print_channel.h"
#include "print/print_line.h"
#include "report/console_channel.h"
#include "report/report_channel.h"
#include "report/report_pass.h"
#include "run/banner.h"
#include "run/board_openings.h"
#include "run/character_set_setting.h"
#include "run/command_line.h"
#include "run/console_progress.h"
#include "run/error_abort.h"
#include "run/error_report.h"
#include "run/exit_status.h"
#include "run/options.h"
#include "run/run_settings.h"
#include "run/usage.h"
#include "sort/default_sort.h"
#include "sort/step_back_sort.h"
#include "userdata/index_builder.h"
#include "userdata/name_index.h"
#include "userdata/system_data_file.h"
#include "userdata/user_file.h"
#include "userdata/user_record.h"

namespace rollcall {

namespace {

constexpr std::string_view kOutOfMemoryMessage = "Out of memory";

// Console lines written without the console channel, which takes memory:
// the same bytes, broken at the screen's width as the channel breaks them,
// and in UTF-8 when the console is. Errors of the sink are dropped.
class ConsoleLineWriter {
 public:
  ConsoleLineWriter(ByteSink& sink, bool utf8) : sink_(sink), utf8_(utf8) {}

  void write(std::string_view text) noexcept {
    for (const char byte : text) {
      if (column_ >= PrintChannel::kScreenWidth) endLine();
      ++column_;
      const auto code = static_cast<unsigned char>(byte);
      pass(utf8_ && code >= 0x80 ? Cp437CharacterAsUtf8(code)
                                 : std::string_view(&byte, 1));
    }
  }

  void endLine() noexcept {
    pass("\r\n");
    column_ = 0;
  }

 private:
  void pass(std::string_view bytes) noexcept {
    try {
      sink_.write(bytes);
    } catch (...) {
    }
  }

  ByteSink& sink_;
  bool utf8_;
  int column_ = 0;
};

// Standard output is open on a board file, which is never written: the run
// ends before anything is written to it.
struct StandardOutputOnBoardFile {
  std::string boardFile;  // as the host finds it
};

// A host path in a line of standard error: control bytes as \xNN, so that
// a name read from the board cannot move the terminal's cursor.
std::string ShownHostPath(std::string_view path) {
  std::string shown;
  for (const char byte : path) {
    const auto code = static_cast<unsigned char>(byte);
    if (ShownEscaped(code)) {
      AppendEscapedByte(code, shown);
    } else {
      shown += byte;
    }
  }
  return shown;
}

// One run: the run settings, the name index, the record buffer and the
// channels, and the three ways the run can end.
class Run {
 public:
  Run(FileSystem& fileSystem, ConsoleDevice& device,
      const EnvironmentLookup& environment)
      : fileSystem_(fileSystem),
        environment_(environment),
        device_(device),
        console_(OpenConsoleChannel(device.output(), device.outputIsTerminal(),
                                    CharacterSet::kCodePage437)) {}

  // Every way the run ends shows all of its console output.
  int execute(const std::vector<std::string>& arguments) {
    int status = runToItsEnd(arguments);
    if (!outputChecked_) status = checkStandardOutputAtEnd(status);
    try {
      console().deliverGathered();
    } catch (const std::bad_alloc&) {
      // Only the UTF-8 form takes memory here; its bytes are lost.
    }
    return status;
  }

 private:
  // An allocation that fails anywhere, in one of the other endings too,
  // ends the run through the report that takes no memory.
  int runToItsEnd(const std::vector<std::string>& arguments) {
    try {
      return endingOf(arguments);
    } catch (const std::bad_alloc&) {
      return endThroughOutOfMemory();
    }
  }

  int endingOf(const std::vector<std::string>& arguments) {
    try {
      sequence(arguments);
      return kExitNormal;
    } catch (const StandardOutputOnBoardFile& refused) {
      return refuseStandardOutput(refused.boardFile);
    } catch (const AbortRequest& abort) {
      return endThroughAbort(abort.signalNumber);
    } catch (const RunError& error) {
      const std::string message = ProgramMessage(error);
      return endThroughError(message.empty() ? "Unprintable error" : message,
                             ErrorAbortOf(error), FailedStep(error, step_));
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      return endThroughError("Unprintable error", ErrorAbort::kNone, step_);
    }
  }

  void sequence(const std::vector<std::string>& arguments) {
    step_ = RunStep::kReadingSettings;
    useCharacterSet(ReadCharacterSet(environment_));

    step_ = RunStep::kMakingNameIndex;
    index_ = std::make_unique<NameIndex>();

    step_ = RunStep::kReadingCommandLine;
    settings_.commandLineText = CommandLineText(arguments);
    options_ = ReadOptions(settings_.commandLineText);
    if (options_.pageLength) settings_.page.pageLength = *options_.pageLength;
    checkPrinterSettings();

    device_.armAbortKeys();

    step_ = RunStep::kReadingSystemDataFile;
    settings_.userFileDirectory = ReadUserFileDirectoryUnderAbort(fileSystem_);
    if (fileSystem_.createdSystemDataFile()) {
      // The run goes on as the board's own software always did, on an
      // empty board; the console's lines stay as they are.
      device_.writeDiagnostic(
          "rollcall: pxsysdat.sys was missing here and is now created empty; "
          "rollcall is meant to run in the board's home folder\n");
    }
    userFileName_ = UserFile::FileName(settings_.userFileDirectory);
    // The report must never be written over the files it is made from.
    fileSystem_.protectBoardFiles(kSystemDataFileName, userFileName_);
    checkStandardOutput();

    const std::string& fileName = options_.reportFile;
    reportTarget_ = ReportTarget(
        fileName, fileName.empty() ? fileSystem_.printerLocation() : "");
    step_ = RunStep::kOpeningReport;
    report_.emplace(OpenReportUnderAbort(fileSystem_, fileName, characterSet_));
    report_->channel.deliverAfter(device_.output());

    // The console never fails: what can fail from here on is the report.
    step_ = RunStep::kWritingReport;
    ShowBanner(console(), report_->channel);

    step_ = RunStep::kReadingUserFile;
    ConsoleProgress progress(console());
    {
      UserFile file =
          OpenUserFileUnderAbort(fileSystem_, settings_.userFileDirectory);
      BuildNameIndex(file, *index_, buffer_, progress);
    }
    PrintLine(console(), "Reading Completed");
    PrintLine(console(), "Sort of file begining");

    step_ = RunStep::kSortingNameIndex;
    // The console shows everything so far before the sort, a long stretch
    // without output.
    console().deliverGathered();
    if (options_.stepBackSort) {
      StepBackSort(*index_, progress);
    } else {
      DefaultSort(*index_);
    }
    PrintLine(console(), " ");
    PrintLine(console(), "sort of file ended");

    step_ = RunStep::kWritingReport;
    RunReportPass(fileSystem_, settings_.userFileDirectory, *index_,
                  settings_.page, console(), report_->channel);
    PrintClosingFormFeed(report_->channel);

    step_ = RunStep::kClosingReport;
    closeReport();
    // The last step boundary: a signal that came while the printer
    // finished still ends the run as it asks.
    LookForAbort();
  }

  // So far nothing has been written, so the console starts afresh in the
  // character set read.
  void useCharacterSet(CharacterSet characterSet) {
    characterSet_ = characterSet;
    if (characterSet == CharacterSet::kCodePage437) return;
    console_ = OpenConsoleChannel(device_.output(), device_.outputIsTerminal(),
                                  characterSet);
  }

  // A bad printer setting ends the run before anything is opened, rather
  // than after the report has been made.
  void checkPrinterSettings() {
    step_ = RunStep::kStarting;
    fileSystem_.checkPrinterSettings();
  }

  // Nothing of the console reaches standard output before it is known to
  // be none of the board's files. Should the check itself fail (no memory),
  // the ending checks again.
  void checkStandardOutput() {
    std::optional<std::string> boardFile =
        fileSystem_.boardFileOnStandardOutput();
    outputChecked_ = true;
    if (boardFile) throw StandardOutputOnBoardFile{std::move(*boardFile)};
    device_.releaseOutput();
  }

  // A run that ended before it named the board's files names them now, as
  // far as the board can be read without touching it, so that its last
  // lines do not land on one of them either.
  int checkStandardOutputAtEnd(int status) noexcept {
    outputChecked_ = true;
    try {
      std::string directory;
      if (std::unique_ptr<RandomAccessFile> file =
              fileSystem_.findSystemDataFile(kSystemDataFileName)) {
        directory = ReadUserFileDirectory(*file);
      }
      fileSystem_.protectBoardFiles(kSystemDataFileName,
                                    UserFile::FileName(directory));
      if (std::optional<std::string> boardFile =
              fileSystem_.boardFileOnStandardOutput()) {
        return refuseStandardOutput(*boardFile);
      }
    } catch (...) {
      // What cannot be read cannot be a board file that the run knows.
    }
    device_.releaseOutput();
    return status;
  }

  // As `cat` refuses an input that is its output: one line on standard
  // error, and nothing written.
  int refuseStandardOutput(const std::string& boardFile) noexcept {
    device_.discardOutput();
    try {
      // Not even the line that says so lands on a board file.
      if (fileSystem_.boardFileOnStandardError()) return kExitFatalError;
      device_.writeDiagnostic(
          "rollcall: standard output: Permission denied (the board file " +
          ShownHostPath(boardFile) + ")\n");
    } catch (const std::bad_alloc&) {
      device_.writeDiagnostic(
          "rollcall: standard output: Permission denied (a board file)\n");
    }
    return kExitFatalError;
  }

  void closeReport() {
    if (!report_) return;
    // Closing may wait for the printer: the console is shown up to here.
    console().deliverGathered();
    ReportChannel report = std::move(*report_);
    report_.reset();
    try {
      report.close();
    } catch (const AbortRequest&) {
      // An abort during the wait for the printer: the abort's ending shows
      // itself first and then closes the report again, which lets the
      // printer finish.
      report_.emplace(std::move(report));
      throw;
    }
  }

  // Closing after an abort or an error keeps what was written; a failure to
  // deliver the last bytes cannot be reported any more.
  void closeReportQuietly() noexcept {
    try {
      closeReport();
    } catch (...) {
    }
  }

  int endThroughAbort(int signalNumber) {
    ProcessAbortMark().holdForEnding();
    if (signalNumber == kAbortKeySignal) {
      console().printText("^C");
      console().endLine();
    }
    closeReportQuietly();
    return signalNumber == kAbortKeySignal ? kExitInterrupted
                                           : kExitSignalBase + signalNumber;
  }

  int endThroughError(std::string_view message, ErrorAbort which,
                      RunStep failed) {
    ProcessAbortMark().holdForEnding();
    ShowErrorAbort(which, console(), options_.reportFile,
                   settings_.userFileDirectory);
    ShowFatalErrorReport(message, PhraseOf(failed, stepNames()).text(),
                         console());
    closeReportQuietly();
    if (device_.inputIsTerminal() && device_.outputIsTerminal()) {
      device_.prepareKeyWait();
      console().endLine();
      console().printText("Hit any key to return to system");
      console().endStatement();
      console().deliverGathered();
      device_.waitForKey();
      console().endLine();
    }
    return kExitFatalError;
  }

  // The fatal-error report "Out of memory", written straight to the
  // console device without taking memory: the console channel gathers into
  // a string and the UTF-8 form converts into one. The step under way was
  // made before the failure. Then the report is closed and the key awaited
  // as endThroughError does, as far as that can be done without memory.
  int endThroughOutOfMemory() {
    ProcessAbortMark().holdForEnding();
    try {
      console().deliverGathered();
    } catch (const std::bad_alloc&) {
    }
    ConsoleLineWriter line(device_.output(),
                           characterSet_ == CharacterSet::kUtf8);
    line.endLine();
    line.write(kOutOfMemoryMessage);
    line.write(" in ROLLCALL while ");
    const StepPhrase phrase = PhraseOf(step_, stepNames());
    line.write(phrase.words);
    line.write(phrase.name);
    line.endLine();
    device_.output().flush();
    closeReportQuietly();
    if (device_.inputIsTerminal() && device_.outputIsTerminal()) {
      try {
        device_.prepareKeyWait();
        line.endLine();
        line.write("Hit any key to return to system");
        device_.output().flush();
        device_.waitForKey();
        line.endLine();
      } catch (const std::bad_alloc&) {
      }
    }
    device_.output().flush();
    return kExitFatalError;
  }

  PrintChannel& console() { return console_.channel; }
  StepNames stepNames() const { return {userFileName_, reportTarget_}; }

  FileSystem& fileSystem_;
  const EnvironmentLookup& environment_;
  ConsoleDevice& device_;
  ConsoleChannel console_;
  CharacterSet characterSet_ = CharacterSet::kCodePage437;
  RunSettings settings_;
  Options options_;
  std::unique_ptr<NameIndex> index_;
  UserRecord buffer_;
  std::optional<ReportChannel> report_;
  RunStep step_ = RunStep::kStarting;
  // Standard output has been checked against the board's files.
  bool outputChecked_ = false;
  // The files that location phrases name, as soon as they are known.
  std::string userFileName_ = UserFile::FileName("");
  std::string reportTarget_;
};

}  // namespace

int EndWithoutMemory(ByteSink& output) noexcept {
  ConsoleLineWriter line(output, false);
  line.endLine();
  line.write(kOutOfMemoryMessage);
  line.write(" in ROLLCALL while starting");
  line.endLine();
  output.flush();
  return kExitFatalError;
}

int RunRollcall(const std::vector<std::string>& arguments,
                FileSystem& fileSystem, ConsoleDevice& console,
                const EnvironmentLookup& environment) {
  if (auto text = UsageRequest(arguments)) {
    const std::string failure = console.writeText(*text);
    if (failure.empty()) return kExitNormal;
    console.writeDiagnostic("rollcall: write error: " + failure + "\n");
    return kExitFatalError;
  }
  // A run in a process that ran one before starts with no abort pending.
  ProcessAbortMark().reset();
  return Run(fileSystem, console, environment).execute(arguments);
}

}  // namespace rollcall
