// Runs every benchmark of the binary, then prints a summary that sets each
// benchmark against its bare loop: a benchmark named NAME/bare_loop is the
// baseline of the one named NAME, and the summary shows their ratio of CPU
// time per iteration. With repetitions, the fastest of each counts (the
// "min" statistic where a benchmark computes it), since the noise of a
// shared machine only ever adds time. The whole-process runs of
// process_bench.cc are set side by side by their wall-clock time, best and
// median of their rounds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "process_bench.h"

namespace {

constexpr char kBareSuffix[] = "/bare_loop";

// Whether the run ended without a time: Google Benchmark 1.8 (Debian 13)
// says so in `skipped`, 1.7 (Debian 12) in `error_occurred`.
template <typename Run>
bool WentWithoutATime(const Run& run) {
  if constexpr (requires { run.skipped; }) {
    return static_cast<int>(run.skipped) != 0;
  } else {
    return run.error_occurred;
  }
}

// The console reporter, without colours, that also keeps the fastest time
// of every benchmark.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  KeepingReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (WentWithoutATime(run)) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") {
        continue;
      }
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        wallBest[name] = run.GetAdjustedRealTime();
      }
      const double time = run.GetAdjustedCPUTime();
      auto [it, inserted] = cpuTime.emplace(name, time);
      if (!inserted && time < it->second) it->second = time;
    }
    for (const Run& run : runs) {
      if (!WentWithoutATime(run) && run.run_type == Run::RT_Aggregate &&
          run.aggregate_name == "median") {
        wallMedian[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> cpuTime;
  std::map<std::string, double> wallBest;
  std::map<std::string, double> wallMedian;
};

// The best and the median of a side-by-side contender's rounds, if it ran.
struct BestAndMedian {
  double best;
  double median;
};

std::optional<BestAndMedian> Rounds(const char* name) {
  const auto& times = rollcall::MeasuredProcessTimes();
  auto found = times.find(name);
  if (found == times.end() || found->second.empty()) return std::nullopt;
  std::vector<double> sorted = found->second;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  const double median =
      n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  return BestAndMedian{sorted.front(), median};
}

// One line of the side-by-side table: `name` against `baseline`.
void PrintSideBySide(const char* label, const char* name, const char* baseline,
                     double goal) {
  const auto measured = Rounds(name);
  const auto base = Rounds(baseline);
  if (!measured || !base) {
    std::printf("%-48s (not measured)\n", label);
    return;
  }
  const double bestRatio = measured->best / base->best;
  const double medianRatio = measured->median / base->median;
  std::printf("%-48s %6.3f %7.3f   goal %.2f: %s\n", label, bestRatio,
              medianRatio, goal, medianRatio <= goal ? "met" : "MISSED");
}

// The times themselves, in milliseconds.
void PrintTimes(const char* label, const char* name) {
  if (const auto measured = Rounds(name)) {
    std::printf("%-48s %6.1f %7.1f ms\n", label, measured->best,
                measured->median);
  }
}

void PrintProcessSummary(const KeepingReporter& reporter) {
  using namespace rollcall;
  if (Rounds(kProcessRollcallFile)) {
    std::printf("\n%-48s %6s %7s\n",
                "whole run, 10000 users, report to a file, side by side",
                "best", "median");
    PrintTimes("rollcall, stdout to a file", kProcessRollcallFile);
    PrintTimes("rollcall, stdout to /dev/null", kProcessRollcallNull);
    PrintTimes("rollcall, stdout to a pty", kProcessRollcallPty);
    PrintTimes("naive, stdout to a file", kProcessNaiveFile);
    PrintTimes("naive, stdout to /dev/null", kProcessNaiveNull);
    PrintTimes("naive, stdout to a pty", kProcessNaivePty);
    PrintTimes("cat floor", kProcessFloor);
    PrintTimes("512-byte floor", kProcessFloor512);
    // The goals: well ahead of the program a sysop would write on every
    // console, and close to what writing the report in 512-byte blocks
    // leaves.
    PrintSideBySide("stdout to a file:  rollcall / naive", kProcessRollcallFile,
                    kProcessNaiveFile, 0.75);
    PrintSideBySide("stdout to /dev/null: rollcall / naive",
                    kProcessRollcallNull, kProcessNaiveNull, 0.75);
    PrintSideBySide("stdout to a pty:   rollcall / naive", kProcessRollcallPty,
                    kProcessNaivePty, 0.75);
    PrintSideBySide("stdout to a file:  rollcall / cat floor",
                    kProcessRollcallFile, kProcessFloor, 2.0);
    PrintSideBySide("stdout to /dev/null: rollcall / cat floor",
                    kProcessRollcallNull, kProcessFloor, 2.0);
    // The report must go out in 512-byte writes; this floor does the same.
    PrintSideBySide("stdout to a file:  rollcall / 512-byte floor",
                    kProcessRollcallFile, kProcessFloor512, 1.15);
    PrintSideBySide("stdout to /dev/null: rollcall / 512-byte floor",
                    kProcessRollcallNull, kProcessFloor512, 1.15);
  }
  auto bubble = reporter.wallMedian.find(kProcessBubble);
  if (bubble != reporter.wallMedian.end()) {
    std::printf("%-48s %6s %7.3f s goal 0.5 s: %s\n",
                "/BUBBLE, 10000 names in reverse order", "",
                bubble->second / 1000, bubble->second < 500 ? "met" : "MISSED");
  }
}

void PrintRatios(const std::map<std::string, double>& cpuTime) {
  bool header = false;
  for (const auto& [name, time] : cpuTime) {
    const auto bare = cpuTime.find(name + kBareSuffix);
    if (bare == cpuTime.end() || bare->second <= 0) continue;
    if (!header) {
      std::printf("\n%-40s %s\n", "against its bare loop", "CPU time ratio");
      header = true;
    }
    std::printf("%-40s %.3f\n", name.c_str(), time / bare->second);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatios(reporter.cpuTime);
  PrintProcessSummary(reporter);
  return 0;
}
