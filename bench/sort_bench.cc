// Both sorts on a full index of 10000 names, in key order, in reverse order
// and in random order; the default sort also on names of which many are the
// same, which it sorts by its passes rather than its fast path. Each one is set
// against a bare loop that makes the same comparisons and exchanges on plain
// arrays of the same keys, with no abort checks and no index, so the ratio of
// the two is the cost of the sort's own machinery.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bare_sort_loops.h"
#include "sort/default_sort.h"
#include "sort/sort_passes.h"
#include "sort/step_back_sort.h"
#include "userdata/name_index.h"

namespace rollcall {
namespace {

constexpr int kEntries = NameIndex::kCapacity;

enum class Order { kInOrder, kReverse, kRandom, kManyEqual };

// Distinct keys as the index builder makes them, last name then first name,
// upper case, with many keys sharing a last name.
std::vector<std::string> NameKeys(Order order) {
  std::mt19937 random(2024);
  auto word = [&random](int shortest, int longest) {
    std::uniform_int_distribution<int> length(shortest, longest);
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::string text;
    for (int n = length(random); n > 0; --n) {
      text += static_cast<char>(letter(random));
    }
    return text;
  };
  std::vector<std::string> lastNames(400), firstNames(200);
  for (std::string& name : lastNames) name = word(4, 10);
  for (std::string& name : firstNames) name = word(3, 8);
  std::uniform_int_distribution<std::size_t> last(0, lastNames.size() - 1);
  std::uniform_int_distribution<std::size_t> first(0, firstNames.size() - 1);
  if (order == Order::kManyEqual) {
    // 500 names, each twenty times over on average.
    std::vector<std::string> names(500);
    for (std::string& name : names) {
      name = lastNames[last(random)] + firstNames[first(random)];
    }
    std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
    std::vector<std::string> keys(kEntries);
    for (std::string& key : keys) key = names[pick(random)];
    return keys;
  }
  std::set<std::string> unique;
  while (unique.size() < kEntries) {
    unique.insert(lastNames[last(random)] + firstNames[first(random)]);
  }
  // std::string orders bytes as unsigned values, as the sorts do.
  std::vector<std::string> keys(unique.begin(), unique.end());
  if (order == Order::kReverse) std::reverse(keys.begin(), keys.end());
  if (order == Order::kRandom) std::shuffle(keys.begin(), keys.end(), random);
  return keys;
}

// A Steps that counts, for checking the bare loops against the sorts.
struct CountingSteps {
  void beforeComparison(int, int) { ++counts.comparisons; }
  void beforeExchange(int, int) { ++counts.exchanges; }
  StepCounts counts;
};

// Shows nothing of the step-back sort's pass.
class SilentSort final : public SortProgress {
 public:
  void passStarted(int) override {}
};

enum class Sort { kDefault, kStepBack };

// One full index and the entries it starts from, restored before every
// iteration (outside the timing; keys in order need no restoring, since
// both sorts leave them as they are).
class SortInput {
 public:
  explicit SortInput(Order order) : order_(order), keys_(NameKeys(order)) {
    for (int i = 1; i <= kEntries; ++i) {
      index.setEntry(i, keys_[i - 1], static_cast<float>(i));
    }
    index.entryCount = kEntries;
    startKey_ = index.key;
    startRecordNumber_ = index.recordNumber;
    key = startKey_;
    recordNumber = startRecordNumber_;
  }

  void restore(benchmark::State& state) {
    if (order_ == Order::kInOrder) return;
    state.PauseTiming();
    restoreNow();
    state.ResumeTiming();
  }

  void restoreNow() {
    std::copy(startKey_.begin(), startKey_.end(), index.key.begin());
    std::copy(startRecordNumber_.begin(), startRecordNumber_.end(),
              index.recordNumber.begin());
    key = startKey_;
    recordNumber = startRecordNumber_;
  }

  NameIndex index;
  // The same entries as plain arrays, for the bare loops.
  std::vector<IndexKey> key;
  std::vector<float> recordNumber;

 private:
  Order order_;
  std::vector<std::string> keys_;
  std::vector<IndexKey> startKey_;
  std::vector<float> startRecordNumber_;
};

// Runs the sort's passes and the bare loop once each, counting, and checks
// that they make the same steps and leave the same entries; shows the counts.
// Returns false after reporting a difference as an error.
bool CheckBareLoop(Sort sort, SortInput& input, benchmark::State& state,
                   const std::vector<int>& gaps) {
  input.restoreNow();
  CountingSteps steps;
  StepCounts bare;
  if (sort == Sort::kDefault) {
    GapPasses(input.index, steps);
    NeighbourPasses(input.index, steps);
    bare = CountedBareDefaultSort(input.key.data(), input.recordNumber.data(),
                                  kEntries, gaps);
  } else {
    StepBackPasses(input.index, steps);
    bare = CountedBareStepBackSort(input.key.data(), input.recordNumber.data(),
                                   kEntries);
  }
  const bool same =
      steps.counts == bare &&
      std::equal(input.key.begin(), input.key.end(), input.index.key.begin()) &&
      input.recordNumber == input.index.recordNumber;
  input.restoreNow();
  if (!same) {
    state.SkipWithError("the bare loop does not make the sort's steps");
    return false;
  }
  state.counters["comparisons"] =
      benchmark::Counter(static_cast<double>(bare.comparisons));
  state.counters["exchanges"] =
      benchmark::Counter(static_cast<double>(bare.exchanges));
  return true;
}

std::vector<int> Gaps() {
  std::vector<int> gaps;
  for (const GapPass& pass : GapSchedule(kEntries)) gaps.push_back(pass.gap);
  return gaps;
}

void RunSort(benchmark::State& state, Sort sort, Order order) {
  SortInput input(order);
  if (!CheckBareLoop(sort, input, state, Gaps())) return;
  SilentSort silent;
  for (auto _ : state) {
    input.restore(state);
    if (sort == Sort::kDefault) {
      DefaultSort(input.index);
    } else {
      StepBackSort(input.index, silent);
    }
    benchmark::DoNotOptimize(input.index.key.data());
    benchmark::ClobberMemory();
  }
}

void RunBareLoop(benchmark::State& state, Sort sort, Order order) {
  SortInput input(order);
  const std::vector<int> gaps = Gaps();
  if (!CheckBareLoop(sort, input, state, gaps)) return;
  for (auto _ : state) {
    input.restore(state);
    if (sort == Sort::kDefault) {
      BareDefaultSort(input.key.data(), input.recordNumber.data(), kEntries,
                      gaps);
    } else {
      BareStepBackSort(input.key.data(), input.recordNumber.data(), kEntries);
    }
    benchmark::DoNotOptimize(input.key.data());
    benchmark::ClobberMemory();
  }
}

double Fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

// Three repetitions of each, of which the summary keeps the fastest.
void Configure(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMillisecond)
      ->Repetitions(3)
      ->ComputeStatistics("min", Fastest)
      ->DisplayAggregatesOnly(true);
}

[[maybe_unused]] const bool kRegistered = [] {
  const std::pair<Sort, const char*> sorts[] = {
      {Sort::kDefault, "DefaultSort"}, {Sort::kStepBack, "StepBackSort"}};
  const std::pair<Order, const char*> orders[] = {{Order::kInOrder, "in_order"},
                                                  {Order::kReverse, "reverse"},
                                                  {Order::kRandom, "random"}};
  for (const auto& [sort, sortName] : sorts) {
    for (const auto& [order, orderName] : orders) {
      const std::string name = std::string(sortName) + "/" + orderName;
      Configure(
          benchmark::RegisterBenchmark(name.c_str(), RunSort, sort, order));
      Configure(benchmark::RegisterBenchmark((name + "/bare_loop").c_str(),
                                             RunBareLoop, sort, order));
    }
  }
  Configure(benchmark::RegisterBenchmark("DefaultSort/many_equal", RunSort,
                                         Sort::kDefault, Order::kManyEqual));
  Configure(benchmark::RegisterBenchmark("DefaultSort/many_equal/bare_loop",
                                         RunBareLoop, Sort::kDefault,
                                         Order::kManyEqual));
  return true;
}();

}  // namespace
}  // namespace rollcall
