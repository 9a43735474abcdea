// Runs every benchmark of the binary, then prints a summary that sets each
// benchmark against its bare loop: a benchmark named NAME/bare_loop is the
// baseline of the one named NAME, and the summary shows their ratio of CPU
// time per iteration. With repetitions, the fastest of each counts (the
// "min" statistic where a benchmark computes it), since the noise of a
// shared machine only ever adds time. The whole-process runs of
// process_bench.cc are set side by side by their wall-clock time, best and
// median of the repetitions.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "process_bench.h"

namespace {

constexpr char kBareSuffix[] = "/bare_loop";

// The console reporter, without colours, that also keeps the fastest time
// of every benchmark.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  KeepingReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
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
      if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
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

// One line of the side-by-side table: `name` against `baseline`.
void PrintSideBySide(const KeepingReporter& reporter, const char* label,
                     const char* name, const char* baseline, double goal) {
  auto best = reporter.wallBest.find(name);
  auto baseBest = reporter.wallBest.find(baseline);
  auto median = reporter.wallMedian.find(name);
  auto baseMedian = reporter.wallMedian.find(baseline);
  if (best == reporter.wallBest.end() || baseBest == reporter.wallBest.end() ||
      median == reporter.wallMedian.end() ||
      baseMedian == reporter.wallMedian.end()) {
    std::printf("%-48s (not measured)\n", label);
    return;
  }
  const double bestRatio = best->second / baseBest->second;
  const double medianRatio = median->second / baseMedian->second;
  std::printf("%-48s %6.3f %7.3f   goal %.2f: %s\n", label, bestRatio,
              medianRatio, goal, medianRatio <= goal ? "met" : "MISSED");
}

void PrintProcessSummary(const KeepingReporter& reporter) {
  using namespace rollcall;
  if (reporter.wallBest.count(kProcessRollcallFile) == 0) return;
  std::printf("\n%-48s %6s %7s\n", "whole run, 10000 users, report to a file",
              "best", "median");
  // The goals: well ahead of the program a sysop would write on every
  // console, and close to what writing the report in 512-byte blocks
  // leaves.
  PrintSideBySide(reporter, "stdout to a file:  rollcall / naive",
                  kProcessRollcallFile, kProcessNaiveFile, 0.75);
  PrintSideBySide(reporter, "stdout to /dev/null: rollcall / naive",
                  kProcessRollcallNull, kProcessNaiveNull, 0.75);
  PrintSideBySide(reporter, "stdout to a pty:   rollcall / naive",
                  kProcessRollcallPty, kProcessNaivePty, 0.75);
  PrintSideBySide(reporter, "stdout to a file:  rollcall / cat floor",
                  kProcessRollcallFile, kProcessFloor, 2.0);
  PrintSideBySide(reporter, "stdout to /dev/null: rollcall / cat floor",
                  kProcessRollcallNull, kProcessFloor, 2.0);
  // The report must go out in 512-byte writes; this floor does the same.
  PrintSideBySide(reporter, "stdout to a file:  rollcall / 512-byte floor",
                  kProcessRollcallFile, kProcessFloor512, 1.15);
  PrintSideBySide(reporter, "stdout to /dev/null: rollcall / 512-byte floor",
                  kProcessRollcallNull, kProcessFloor512, 1.15);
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
