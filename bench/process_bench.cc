// The whole program as a process, side by side with what it is measured
// against, on one board of 10000 users in no order, the report written to a
// file:
//
//   Process/rollcall/stdout_file   rollcall /F:REPORT.LST, standard output
//   Process/rollcall/stdout_null   to a file, to /dev/null or to a
//   Process/rollcall/stdout_pty    pseudo-terminal that this process reads
//   Process/naive/stdout_file      naive_rollcall (bench/naive_rollcall.cc):
//   Process/naive/stdout_null      fread, std::sort, fprintf, same report,
//   Process/naive/stdout_pty       on the same three consoles
//   Process/floor                  the bytes moved: `cat` the user file
//                                  twice to /dev/null, `cat` the report into
//                                  a file
//   Process/floor_512              the same, the report written in 512-byte
//                                  writes as rollcall must (`dd obs=512`)
//   Process/rollcall/bubble_reverse  /BUBBLE on 10000 names in reverse order
//
// Each is timed by the wall clock from the start of the process to its end.
// They run side by side: in each of 31 rounds every one of them once, in an
// order shuffled afresh each round, so that the load of a shared machine
// falls on all of them alike and none always follows the same one (a run
// after one that wrote megabytes waits longer for the disk); the summary of
// bench_main.cc prints the best and the median of the rounds as ratios. The
// /BUBBLE run is timed by itself. The naive program's report is compared with
// rollcall's once, byte for byte, before anything is timed.

#include "process_bench.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/generated_users.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;

constexpr int kUsers = 10000;
constexpr int kRepetitions = 31;

// Standard output on a pseudo-terminal rather than a file: this process
// reads all that the program shows, as a terminal would.
constexpr char kTerminal[] = "(pseudo-terminal)";

// The pseudo-terminal's two sides, or -1 each when none could be had.
struct PseudoTerminal {
  int master = -1;
  int slave = -1;
};

PseudoTerminal OpenPseudoTerminal() {
  PseudoTerminal pty;
  pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
    return pty;
  }
  // The parent keeps the slave open until the child has it, so that the
  // master reads until the child's last byte and then sees the hang-up.
  pty.slave = open(ptsname(pty.master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  return pty;
}

// Runs `program` in `dir` with standard output into `output` (a file, or
// kTerminal) and waits for it; returns its exit status, or -1 when it did
// not end normally.
int Spawn(const fs::path& dir, const std::vector<std::string>& program,
          const fs::path& output) {
  std::vector<char*> argv;
  for (const std::string& arg : program) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  const bool terminal = output == kTerminal;
  const PseudoTerminal pty = terminal ? OpenPseudoTerminal() : PseudoTerminal{};
  if (terminal && pty.slave < 0) {
    if (pty.master >= 0) close(pty.master);
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out =
        terminal ? pty.slave
                 : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (terminal) {
    close(pty.slave);
    // Until the hang-up (EIO) once the program has closed its side.
    std::array<char, 65536> shown;
    while (pid > 0 && read(pty.master, shown.data(), shown.size()) > 0) {
    }
    close(pty.master);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A board in a scratch folder of its own, removed at the end.
class ProcessBoard {
 public:
  explicit ProcessBoard(board::NameOrder order) {
    board::WriteBoard(dir_.path(), board::GeneratedUsers(kUsers, order));
  }

  const fs::path& dir() const { return dir_.path(); }
  fs::path path(const char* name) const { return dir_ / name; }

 private:
  testing::ScopedTempDir dir_;
};

const ProcessBoard& Board() {
  static const ProcessBoard board(board::NameOrder::kScattered);
  return board;
}

const ProcessBoard& ReverseBoard() {
  static const ProcessBoard board(board::NameOrder::kDescending);
  return board;
}

std::vector<std::string> Rollcall() {
  return {ROLLCALL_BINARY, "/F:REPORT.LST"};
}

std::vector<std::string> Naive() {
  return {NAIVE_BINARY, "users/PXUSERS.DAT", "NAIVE.LST"};
}

// Whether the naive program writes the same report as rollcall, found once.
bool SameReports() {
  static const bool same = [] {
    const ProcessBoard& board = Board();
    const bool ran = Spawn(board.dir(), Rollcall(), "/dev/null") == 0 &&
                     Spawn(board.dir(), Naive(), "/dev/null") == 0;
    const bool equal = ran && board::ReadFile(board.path("REPORT.LST")) ==
                                  board::ReadFile(board.path("NAIVE.LST"));
    std::fprintf(stderr, "naive report against rollcall's, byte for byte: %s\n",
                 equal ? "identical" : "DIFFERENT");
    return equal;
  }();
  return same;
}

// One timed run per iteration, of all of `programs` one after the other.
void TimeProcesses(benchmark::State& state, const ProcessBoard& board,
                   const std::vector<std::vector<std::string>>& programs,
                   const std::vector<fs::path>& outputs) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < programs.size(); ++i) {
      if (Spawn(board.dir(), programs[i], outputs[i]) != 0) {
        state.SkipWithError("the program did not end normally");
        return;
      }
    }
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
  }
}

// One program (or a few one after the other) of the side-by-side table,
// with the standard output of each.
struct Contender {
  const char* name;
  std::vector<std::vector<std::string>> programs;
  std::vector<fs::path> outputs;
};

std::vector<Contender> Contenders(const ProcessBoard& board) {
  const std::string users = "users/PXUSERS.DAT";
  const fs::path file = board.path("STDOUT");
  return {
      {kProcessRollcallFile, {Rollcall()}, {file}},
      {kProcessNaiveFile, {Naive()}, {file}},
      {kProcessRollcallNull, {Rollcall()}, {"/dev/null"}},
      {kProcessNaiveNull, {Naive()}, {"/dev/null"}},
      {kProcessRollcallPty, {Rollcall()}, {kTerminal}},
      {kProcessNaivePty, {Naive()}, {kTerminal}},
      // The bytes moved: the user file read twice, the report written.
      {kProcessFloor,
       {{"cat", users, users}, {"cat", "REPORT.LST"}},
       {"/dev/null", board.path("FLOOR.LST")}},
      {kProcessFloor512,
       {{"cat", users, users},
        {"dd", "if=REPORT.LST", "of=FLOOR.LST", "ibs=131072", "obs=512",
         "status=none"}},
       {"/dev/null", "/dev/null"}},
  };
}

// Every contender once a round, in an order shuffled each round, so that a
// change in the machine's load falls on all of them alike and no contender
// always runs after the same one. The seed is fixed, so two runs of the
// benchmark time the same orders.
void SideBySide(benchmark::State& state) {
  const ProcessBoard& board = Board();
  if (!SameReports()) {  // also leaves the report the floors copy
    state.SkipWithError("the naive program's report differs from rollcall's");
    return;
  }
  const std::vector<Contender> contenders = Contenders(board);
  ProcessTimes& times = MeasuredProcessTimes();
  std::vector<std::size_t> order(contenders.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937 random(20250520);
  for (auto _ : state) {
    double total = 0;
    for (int round = 0; round < kRepetitions; ++round) {
      std::shuffle(order.begin(), order.end(), random);
      for (const std::size_t k : order) {
        const Contender& c = contenders[k];
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < c.programs.size(); ++i) {
          if (Spawn(board.dir(), c.programs[i], c.outputs[i]) != 0) {
            state.SkipWithError("a program did not end normally");
            return;
          }
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times[c.name].push_back(took.count());
        total += took.count();
      }
    }
    state.SetIterationTime(total / 1000);
  }
}

void RunBubble(benchmark::State& state) {
  const ProcessBoard& board = ReverseBoard();
  TimeProcesses(state, board, {{ROLLCALL_BINARY, "/BUBBLE", "/F:REPORT.LST"}},
                {board.path("STDOUT")});
}

double Fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

void Configure(benchmark::internal::Benchmark* benchmark, int repetitions) {
  benchmark->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(repetitions)
      ->ComputeStatistics("min", Fastest)
      ->DisplayAggregatesOnly(true);
}

[[maybe_unused]] const bool kRegistered = [] {
  using benchmark::RegisterBenchmark;
  RegisterBenchmark("Process/side_by_side", SideBySide)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1);
  Configure(RegisterBenchmark(kProcessBubble, RunBubble), 3);
  return true;
}();

}  // namespace
ProcessTimes& MeasuredProcessTimes() {
  static ProcessTimes times;
  return times;
}

}  // namespace rollcall
