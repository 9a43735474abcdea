// The whole run, in process, on a board of 10000 users: the real host file
// system in a scratch folder, the report written to a file there, the
// console discarded. Each run is set against its floor, the least the host
// must do for the same work: the user file read twice in 64 KB reads (the
// index pass and the report pass) and the report's bytes written in
// 512-byte writes. The summary of bench_main.cc prints the
// ratio of each run to its floor (named NAME/bare_loop).
//
//   WholeRun/default         the default sort, users in no order
//   WholeRun/bubble_reverse  /BUBBLE, users in reverse name order

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/generated_users.h"
#include "dos/dos_file_system.h"
#include "platform/console_device.h"
#include "platform/environment.h"
#include "platform/null_device.h"
#include "platform/posix_host_directory.h"
#include "run/rollcall_run.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using board::NameOrder;

constexpr int kUsers = 10000;
constexpr const char* kReportName = "REPORT.LST";

// The console of a run nobody watches.
class DiscardingConsole : public ConsoleDevice {
 public:
  ByteSink& output() override { return sink_; }
  bool outputIsTerminal() const override { return false; }
  bool inputIsTerminal() const override { return false; }
  void armAbortKeys() override {}
  void waitForKey() override {}

 private:
  NullSink sink_;
};

// A board written into a scratch folder of its own, removed at the end.
class ScratchBoard {
 public:
  ScratchBoard(NameOrder order, std::vector<std::string> arguments)
      : arguments_(std::move(arguments)) {
    board::WriteBoard(dir_.path(), board::GeneratedUsers(kUsers, order));
    userFile_ = dir_ / "users" / "PXUSERS.DAT";
    status_ = run();
    reportBytes_ = fs::file_size(dir_ / kReportName);
  }

  int run() const {
    testing::ScopedCurrentDir in(dir_.path());
    PosixHostDirectory host;
    DosFileSystem fileSystem(host, ProcessEnvironment);
    DiscardingConsole console;
    return RunRollcall(arguments_, fileSystem, console, ProcessEnvironment);
  }

  // The floor: what the host does for the run's reading and writing.
  void floor() const {
    for (int pass = 0; pass < 2; ++pass) readRecords();
    writeReport();
  }

  int firstStatus() const { return status_; }

 private:
  void readRecords() const {
    const int fd = ::open(userFile_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    ::fstat(fd, &status);
    static std::array<char, 65536> block;
    for (off_t offset = 0; offset < status.st_size;
         offset += static_cast<off_t>(block.size())) {
      benchmark::DoNotOptimize(::pread(fd, block.data(), block.size(), offset));
      benchmark::ClobberMemory();
    }
    ::close(fd);
  }

  void writeReport() const {
    const fs::path path = dir_ / kReportName;
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    std::array<char, 512> block;
    block.fill(' ');
    for (std::uintmax_t left = reportBytes_; left > 0;) {
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uintmax_t>(left, 512));
      benchmark::DoNotOptimize(::write(fd, block.data(), n));
      left -= n;
    }
    ::close(fd);
  }

  std::vector<std::string> arguments_;
  testing::ScopedTempDir dir_;
  fs::path userFile_;
  std::uintmax_t reportBytes_ = 0;
  int status_ = 0;
};

const ScratchBoard& DefaultBoard() {
  static const ScratchBoard board(NameOrder::kScattered, {"/F:REPORT.LST"});
  return board;
}

const ScratchBoard& BubbleBoard() {
  static const ScratchBoard board(NameOrder::kDescending,
                                  {"/BUBBLE", "/F:REPORT.LST"});
  return board;
}

void WholeRun(benchmark::State& state, const ScratchBoard& (*board)()) {
  const ScratchBoard& scratch = board();
  if (scratch.firstStatus() != 0) {
    state.SkipWithError("the run did not end normally");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(scratch.run());
  }
}

void Floor(benchmark::State& state, const ScratchBoard& (*board)()) {
  const ScratchBoard& scratch = board();
  for (auto _ : state) {
    scratch.floor();
  }
}

double Fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

// Repeated, of which the summary keeps the fastest: the host's page cache
// and other work on the machine only ever add time.
void Configure(benchmark::internal::Benchmark* benchmark, int repetitions) {
  benchmark->Unit(benchmark::kMillisecond)
      ->Repetitions(repetitions)
      ->ComputeStatistics("min", Fastest)
      ->DisplayAggregatesOnly(true);
}

[[maybe_unused]] const bool kRegistered = [] {
  Configure(
      benchmark::RegisterBenchmark("WholeRun/default", WholeRun, DefaultBoard),
      5);
  Configure(benchmark::RegisterBenchmark("WholeRun/default/bare_loop", Floor,
                                         DefaultBoard),
            5);
  Configure(benchmark::RegisterBenchmark("WholeRun/bubble_reverse", WholeRun,
                                         BubbleBoard),
            3);
  Configure(benchmark::RegisterBenchmark("WholeRun/bubble_reverse/bare_loop",
                                         Floor, BubbleBoard),
            3);
  return true;
}();

}  // namespace
}  // namespace rollcall
