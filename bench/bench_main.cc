// Runs every benchmark of the binary, then prints a summary that sets each
// benchmark against its bare loop: a benchmark named NAME/bare_loop is the
// baseline of the one named NAME, and the summary shows their ratio of CPU
// time per iteration. With repetitions, the fastest of each counts (the
// "min" statistic where a benchmark computes it), since the noise of a
// shared machine only ever adds time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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
      const double time = run.GetAdjustedCPUTime();
      auto [it, inserted] = cpuTime.emplace(name, time);
      if (!inserted && time < it->second) it->second = time;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> cpuTime;
};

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
  return 0;
}
