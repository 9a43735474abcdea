#include "run/rollcall_run.h"

#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "platform/abort_signal.h"
#include "platform/run_error.h"
#include "print/print_channel.h"
#include "report/report_channel.h"
#include "report/report_pass.h"
#include "run/banner.h"
#include "run/command_line.h"
#include "run/error_report.h"
#include "run/exit_status.h"
#include "run/number_reading.h"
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

// One run: the run settings, the name index, the record buffer and the
// channels, and the three ways the run can end.
class Run {
 public:
  Run(FileSystem& fileSystem, ConsoleDevice& device)
      : fileSystem_(fileSystem),
        device_(device),
        console_(PrintChannel::Console(device.output(),
                                       device.outputIsTerminal())) {}

  int execute(const std::vector<std::string>& arguments) {
    try {
      sequence(arguments);
      return kExitNormal;
    } catch (const AbortRequest& abort) {
      return endThroughAbort(abort.signalNumber);
    } catch (const RunError& error) {
      std::string_view message = error.what();
      return endThroughError(message.empty() ? "Unprintable error" : message,
                             error.errorAbort);
    } catch (const std::bad_alloc&) {
      return endThroughError("Out of memory", ErrorAbort::kNone);
    } catch (...) {
      return endThroughError("Unprintable error", ErrorAbort::kNone);
    }
  }

 private:
  void sequence(const std::vector<std::string>& arguments) {
    step_ = "making the name index";
    index_ = std::make_unique<NameIndex>();

    step_ = "reading the command line";
    settings_.commandLineText = CommandLineText(arguments);
    const std::string& text = settings_.commandLineText;
    if (OptionPresent(text, "/P:")) {
      settings_.page.pageLength = ReadNumber(OptionValue(text, "/P:"));
    }
    checkPrinterSettings();

    device_.armAbortKeys();

    step_ = "reading the system data file";
    settings_.userFileDirectory = ReadUserFileDirectory(fileSystem_);
    // The report must never be written over the files it is made from.
    fileSystem_.protectBoardFiles(
        kSystemDataFileName, UserFile::FileName(settings_.userFileDirectory));

    step_ = "opening the report channel";
    report_.emplace(OpenReportChannel(fileSystem_, OptionValue(text, "/F:")));

    step_ = "showing the banner";
    ShowBanner(console_, report_->channel);

    step_ = "reading the user file";
    BuildNameIndex(fileSystem_, settings_.userFileDirectory, *index_, buffer_,
                   console_);
    statusLine("Reading Completed");
    statusLine("Sort of file begining");

    step_ = "sorting the name index";
    if (OptionPresent(text, "/BUBBLE")) {
      StepBackSort(*index_, console_);
    } else {
      DefaultSort(*index_);
    }
    statusLine(" ");
    statusLine("sort of file ended");

    step_ = "printing the report";
    RunReportPass(fileSystem_, settings_.userFileDirectory, *index_, buffer_,
                  settings_.page, console_, report_->channel);
    PrintClosingFormFeed(report_->channel);

    step_ = "closing the report";
    closeReport();
  }

  // A bad printer setting ends the run before anything is opened, rather
  // than after the report has been made.
  void checkPrinterSettings() {
    step_ = "starting";
    fileSystem_.checkPrinterSettings();
  }

  void statusLine(std::string_view text) {
    LookForAbort();
    console_.printText(text);
    console_.endLine();
  }

  void closeReport() {
    if (!report_) return;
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
    gErrorAbortRunning.store(true, std::memory_order_relaxed);
    if (signalNumber == kAbortKeySignal) {
      console_.printText("^C");
      console_.endLine();
    }
    closeReportQuietly();
    return signalNumber == kAbortKeySignal ? kExitInterrupted
                                           : kExitSignalBase + signalNumber;
  }

  int endThroughError(std::string_view message, ErrorAbort which) {
    gErrorAbortRunning.store(true, std::memory_order_relaxed);
    ShowErrorAbort(which, console_,
                   OptionValue(settings_.commandLineText, "/F:"),
                   settings_.userFileDirectory);
    ShowFatalErrorReport(message, FailedStep(which, step_), console_);
    closeReportQuietly();
    if (device_.inputIsTerminal() && device_.outputIsTerminal()) {
      console_.endLine();
      console_.printText("Hit any key to return to system");
      device_.waitForKey();
      console_.endLine();
    }
    return kExitFatalError;
  }

  FileSystem& fileSystem_;
  ConsoleDevice& device_;
  PrintChannel console_;
  RunSettings settings_;
  std::unique_ptr<NameIndex> index_;
  UserRecord buffer_;
  std::optional<ReportChannel> report_;
  std::string_view step_ = "starting";
};

}  // namespace

int RunRollcall(const std::vector<std::string>& arguments,
                FileSystem& fileSystem, ConsoleDevice& console) {
  if (auto text = UsageRequest(arguments)) {
    console.output().write(*text);
    return kExitNormal;
  }
  // A run in a process that ran one before starts with no abort pending.
  gPendingAbort.store(0, std::memory_order_relaxed);
  gErrorAbortRunning.store(false, std::memory_order_relaxed);
  return Run(fileSystem, console).execute(arguments);
}

}  // namespace rollcall
