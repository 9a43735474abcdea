/*
 * Checks the step-back sort from two sides. StepBackPasses runs with a StepRecorder, which shows
 * which pairs were compared and exchanged, while StepBackSort runs with a progress object, which
 * shows the pass notice and the response to an abort. The tests fill the fixture's index, sort it
 * in place and read it back through KeysOf and RecordsOf. FillIndex builds entry i from record i,
 * so the record numbers reveal where equal keys ended up.
 */
#include "sort/step_back_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/abort_signal.h"
#include "sort/sort_inputs.h"
#include "sort/sort_passes.h"
#include "sort/step_recorder.h"
#include "support/error_of.h"

namespace rollcall {
namespace {

using testing::FillIndex;
using testing::KeysOf;
using testing::Letters;
using testing::RandomKeys;
using testing::RecordsOf;
using testing::StepRecorder;
using Pairs = std::vector<std::pair<int, int>>;

class StepBackSortTest : public ::testing::Test {
 protected:
  // The abort mark is shared by the whole process, so a mark left by one test would stop the sorts
  // of the tests after it.
  void TearDown() override { ProcessAbortMark().reset(); }

  // Records the passes the sort tells of.
  struct PassRecorder final : SortProgress {
    void passStarted(int passNumber) override { started.push_back(passNumber); }
    std::vector<int> started;
  };

  NameIndex index;
  PassRecorder passes;
};

TEST_F(StepBackSortTest, StepsBackAfterEveryExchange) {
  FillIndex(index, Letters("CBA"));
  StepRecorder steps;
  StepBackPasses(index, steps);
  // CBA becomes BCA, then BAC; that second exchange steps back to pair 1, 2, which gives ABC, and
  // pair 2, 3 is then compared once more without an exchange.
  EXPECT_EQ(steps.comparisons, (Pairs{{1, 2}, {2, 3}, {1, 2}, {2, 3}}));
  EXPECT_EQ(steps.exchanges, (Pairs{{1, 2}, {2, 3}, {1, 2}}));
  EXPECT_EQ(KeysOf(index), Letters("ABC"));
}

TEST_F(StepBackSortTest, MakesTheExpectedNumberOfSteps) {
  struct Case {
    std::string keys;
    std::string result;
    // For n keys in reverse order this comes to (n - 1) squared: 1 for two keys, 4 for three, 81
    // for ten.
    std::size_t comparisons;
    // An exchange of neighbours puts one pair in order, so the count equals the pairs that start
    // out of order: 10 * 9 / 2 = 45 for ten reversed keys, and 3 for BABA.
    std::size_t exchanges;
  } cases[] = {
      {"", "", 0, 0},
      {"A", "A", 0, 0},
      {"BA", "AB", 1, 1},  // the next position, 2, is above the limit 1
      {"AB", "AB", 1, 0},
      {"CBA", "ABC", 4, 3},
      {"JIHGFEDCBA", "ABCDEFGHIJ", 81, 45},
      {"ABCDEFGHIJ", "ABCDEFGHIJ", 9, 0},
      {"BABA", "AABB", 7, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    FillIndex(index, Letters(c.keys));
    StepRecorder steps;
    StepBackPasses(index, steps);
    EXPECT_EQ(steps.comparisons.size(), c.comparisons);
    EXPECT_EQ(steps.exchanges.size(), c.exchanges);
    EXPECT_EQ(KeysOf(index), Letters(c.result));
  }
}

TEST_F(StepBackSortTest, KeepsEqualKeysInTheirOrder) {
  FillIndex(index, Letters("BABA"));
  StepBackSort(index, passes);
  EXPECT_EQ(KeysOf(index), Letters("AABB"));
  // The As came from records 2 and 4 and the Bs from 1 and 3; each pair keeps its ascending order.
  EXPECT_EQ(RecordsOf(index), (std::vector<float>{2, 4, 1, 3}));
}

TEST_F(StepBackSortTest, OrdersBytesWithoutFoldingCase) {
  FillIndex(index, {"a", "SMITHA", "Z", "SMITH"});
  StepBackSort(index, passes);
  EXPECT_EQ(KeysOf(index),
            (std::vector<std::string>{"SMITH", "SMITHA", "Z", "a"}));
  EXPECT_EQ(RecordsOf(index), (std::vector<float>{4, 2, 3, 1}));
}

TEST_F(StepBackSortTest, SortsRandomInputsStably) {
  std::mt19937 random(42);
  std::vector<std::size_t> sizes;
  for (std::size_t n = 0; n <= 64; ++n) sizes.push_back(n);
  // RandomKeys can make at most 1 + 5 + 25 + 125 = 156 different keys, so 2000 of them must
  // include equal ones.
  sizes.push_back(2000);
  for (std::size_t n : sizes) {
    SCOPED_TRACE(n);
    FillIndex(index, RandomKeys(n, random));
    StepBackSort(index, passes);
    // Records were built in order 1, 2, ..., so a stable result has them
    // ascending within each run of equal keys.
    for (int i = 1; i < index.entryCount; ++i) {
      // std::string compares bytes as unsigned, which checks the order without relying on the
      // sort's own comparison.
      ASSERT_LE(std::string(index.key[i]), std::string(index.key[i + 1]));
      if (index.key[i] == index.key[i + 1]) {
        ASSERT_LT(index.recordNumber[i], index.recordNumber[i + 1]);
      }
    }
  }
}

TEST_F(StepBackSortTest, TellsOfItsOnePassBeforeTheFirstComparison) {
  for (const char* keys : {"", "A", "CBA"}) {
    SCOPED_TRACE(keys);
    // A local class cannot reach the test's index or loop variable, so both are handed over as
    // members. The check inside passStarted shows that no entry has moved when the notice comes.
    struct Watch final : SortProgress {
      void passStarted(int passNumber) override {
        passes.push_back(passNumber);
        EXPECT_EQ(KeysOf(*index), Letters(keys));
      }
      NameIndex* index;
      std::string keys;
      std::vector<int> passes;
    } watch;
    watch.index = &index;
    watch.keys = keys;
    FillIndex(index, Letters(keys));
    StepBackSort(index, watch);
    EXPECT_EQ(watch.passes, std::vector<int>{1});
  }
}

TEST_F(StepBackSortTest, StopsAtAPendingAbort) {
  // The keys start out of order, so an exchange made before the abort was noticed would show in
  // the final check.
  FillIndex(index, Letters("BA"));
  ProcessAbortMark().mark(2);
  EXPECT_EQ(testing::AbortSignalOf([&] { StepBackSort(index, passes); }), 2);
  EXPECT_EQ(KeysOf(index), Letters("BA"));
}

}  // namespace
}  // namespace rollcall
