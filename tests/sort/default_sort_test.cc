/*
 * Checks the default sort of the name index in its parts and as a whole. GapSchedule works out the
 * gaps for a number of entries, GapPasses goes through the entries once for each gap, and
 * NeighbourPasses then repeats over adjacent entries until nothing moves. The gap passes alone can
 * leave keys out of order, so DefaultSort needs the neighbour passes to finish. A recorder notes
 * each comparison and exchange of the parts, while the tests of the whole sort look at the
 * resulting keys and record numbers and at pending aborts.
 */
#include "sort/default_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(GapScheduleTest, GivesTheWorkedPassesForEachUserCount) {
  struct Case {
    // For n = 10 the working value runs 2.5, 3.15, 3.97, 5.0, 6.3, rounded to r = 2, 3, 4, 5, 6.
    // The gap is n / r in whole numbers, 5, 3, 2, 2, 1, and the first gap of 1 ends the schedule.
    int n;
    double sAfterShrinking;
    std::vector<long> r;
    std::vector<int> gap;
  } cases[] = {
      {2, 1, {1, 2}, {2, 1}},
      {3, 1, {1, 2}, {3, 1}},
      {4, 2, {3}, {1}},
      {5, 2, {3}, {1}},
      {6, 1.8898814, {2, 3, 4}, {3, 2, 1}},
      {7, 1.8898814, {2, 3, 4}, {3, 2, 1}},
      {8, 1.9999998, {3, 3, 4, 5}, {2, 2, 2, 1}},
      {10, 1.9842510, {2, 3, 4, 5, 6}, {5, 3, 2, 2, 1}},
      {100,
       1.9686255,
       {2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 25, 31, 40, 50, 63},
       {50, 33, 25, 20, 16, 12, 10, 8, 6, 5, 4, 3, 2, 2, 1}},
      {1000,
       1.9531231,
       {2,  3,  4,  5,  6,   8,   10,  12,  16,  20,  25,  31, 39,
        50, 62, 79, 99, 125, 157, 198, 250, 315, 397, 500, 630},
       {500, 333, 250, 200, 166, 125, 100, 83, 62, 50, 40, 32, 25,
        20,  16,  12,  10,  8,   6,   5,   4,  3,  2,  2,  1}},
      {10000,
       1.9377428,
       {2,   3,   4,   5,    6,    8,    10,   12,   16,   20,   25,  31,
        39,  49,  62,  78,   98,   124,  156,  197,  248,  312,  394, 496,
        625, 787, 992, 1250, 1575, 1984, 2500, 3150, 3969, 5000, 6300},
       {5000, 3333, 2500, 2000, 1666, 1250, 1000, 833, 625, 500, 400, 322,
        256,  204,  161,  128,  102,  80,   64,   50,  40,  32,  25,  20,
        16,   12,   10,   8,    6,    5,    4,    3,   2,   2,   1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const std::vector<GapPass> passes = GapSchedule(c.n);
    std::vector<long> r;
    std::vector<int> gap;
    for (const GapPass& pass : passes) {
      r.push_back(pass.r);
      gap.push_back(pass.gap);
    }
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(gap, c.gap);
    // front() on an empty vector is undefined, so the test has to stop here if there are no
    // passes.
    ASSERT_FALSE(passes.empty());
    // The first pass multiplies the shrunken s by the factor once.
    EXPECT_NEAR(passes.front().s / 1.2599211, c.sAfterShrinking, 1e-7);
  }
}

TEST(GapScheduleTest, KeepsTheWorkingValueOfEveryPass) {
  // N = 10 comes closest to a halfway point: 2.4999997 still rounds to 2.
  const double s[] = {2.4999997, 3.1498024, 3.9685025, 5.0000000, 6.2996055};
  const std::vector<GapPass> passes = GapSchedule(10);
  ASSERT_EQ(passes.size(), std::size(s));
  for (std::size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(passes[i].s, s[i], 1e-7);
  }
}

// Fewer than two entries leave nothing to compare; a negative count has to end the same way.
TEST(GapScheduleTest, IsEmptyBelowTwoEntries) {
  EXPECT_TRUE(GapSchedule(0).empty());
  EXPECT_TRUE(GapSchedule(1).empty());
  EXPECT_TRUE(GapSchedule(-1).empty());
}

class GapPassesTest : public ::testing::Test {
 protected:
  NameIndex index;
  StepRecorder steps;
};

TEST_F(GapPassesTest, CompareTheEntriesOfEachPassInOrder) {
  // Keys already in order, so the record shows comparisons alone. An entry is compared with the
  // one gap - 1 slots further on: gap 5 pairs 1 with 5, gap 2 pairs neighbours and gap 1 pairs an
  // entry with itself. A pass makes n - gap + 1 comparisons, here 6 + 8 + 9 + 9 + 10 = 42.
  FillIndex(index, Letters("ABCDEFGHIJ"));
  GapPasses(index, steps);
  const Pairs expected = {// gap 5
                          {1, 5},
                          {2, 6},
                          {3, 7},
                          {4, 8},
                          {5, 9},
                          {6, 10},
                          // gap 3
                          {1, 3},
                          {2, 4},
                          {3, 5},
                          {4, 6},
                          {5, 7},
                          {6, 8},
                          {7, 9},
                          {8, 10},
                          // gap 2, twice
                          {1, 2},
                          {2, 3},
                          {3, 4},
                          {4, 5},
                          {5, 6},
                          {6, 7},
                          {7, 8},
                          {8, 9},
                          {9, 10},
                          {1, 2},
                          {2, 3},
                          {3, 4},
                          {4, 5},
                          {5, 6},
                          {6, 7},
                          {7, 8},
                          {8, 9},
                          {9, 10},
                          // gap 1: every entry with itself
                          {1, 1},
                          {2, 2},
                          {3, 3},
                          {4, 4},
                          {5, 5},
                          {6, 6},
                          {7, 7},
                          {8, 8},
                          {9, 9},
                          {10, 10}};
  EXPECT_EQ(steps.comparisons, expected);
  EXPECT_TRUE(steps.exchanges.empty());
}

TEST_F(GapPassesTest, MakeTheComparisonsOfTheScheduleForFullCapacity) {
  // A fixed seed repeats the same engine sequence in each run. The counts below do not depend on
  // the keys, because every gap gets one pass whether or not entries move.
  std::mt19937 random(10000);
  std::vector<std::string> keys(NameIndex::kCapacity);
  std::uniform_int_distribution<int> letter('A', 'Z');
  for (std::string& key : keys) {
    for (int i = 0; i < 8; ++i) key += static_cast<char>(letter(random));
  }
  FillIndex(index, keys);
  GapPasses(index, steps);
  std::size_t selfComparisons = std::count_if(
      steps.comparisons.begin(), steps.comparisons.end(),
      [](const std::pair<int, int>& p) { return p.first == p.second; });
  // For 10000 entries 34 passes have a gap above 1, and those gaps add up to 20659. At 10000 - gap
  // + 1 comparisons each, that makes 34 * 10001 - 20659 = 319375.
  EXPECT_EQ(steps.comparisons.size() - selfComparisons, 319375u);
  // The last pass, with gap 1, compares each of the 10000 entries with itself.
  EXPECT_EQ(selfComparisons, 10000u);
}

TEST_F(GapPassesTest, AloneLeaveSomeInputsOutOfOrder) {
  struct Case {
    std::string keys;
    std::string result;
    // Includes the comparisons of entries with themselves. BAC has gaps 3 and 1, so 1 + 3 = 4; B
    // and A are never compared with each other and stay as they are.
    std::size_t comparisons;
    // FEDCBA takes 4 exchanges at gap 3, which give DCBAFE, and 4 more at gap 2, which give
    // CBADEF. The gap 1 pass moves nothing.
    std::size_t exchanges;
  } cases[] = {
      {"", "", 0, 0},
      {"A", "A", 0, 0},
      {"BA", "AB", 3, 1},  // (1, 2), then gap 1: (1, 1) and (2, 2)
      {"BAC", "BAC", 4, 0},
      {"CBA", "ABC", 4, 1},
      {"DCBA", "DCBA", 4, 0},  // gap 1 at once
      {"EDCBA", "EDCBA", 5, 0},
      {"FEDCBA", "CBADEF", 15, 8},
      {"JIHGFEDCBA", "BACDEFGHIJ", 42, 18},
      {"ABCDEFGHIJ", "ABCDEFGHIJ", 42, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    FillIndex(index, Letters(c.keys));
    // The recorder keeps adding to its lists, so it is emptied before each case.
    steps = {};
    GapPasses(index, steps);
    EXPECT_EQ(KeysOf(index), Letters(c.result));
    EXPECT_EQ(steps.comparisons.size(), c.comparisons);
    EXPECT_EQ(steps.exchanges.size(), c.exchanges);
  }
}

TEST_F(GapPassesTest, CompareOnlyEntriesOneToN) {
  // The slots past entryCount hold keys that would sort first.
  FillIndex(index, Letters("FEDCBA"));
  index.setEntry(7, "", 7);
  index.setEntry(8, "", 8);
  GapPasses(index, steps);
  // The last comparison of a pass starts at n - gap + 1, and its partner gap - 1 slots on is entry
  // n. One step more would draw the empty keys into the sort.
  for (const auto& [lower, upper] : steps.comparisons) {
    EXPECT_GE(lower, 1);
    EXPECT_LE(upper, 6);
  }
  EXPECT_EQ(index.key[7], "");
  // Keys and record numbers are separate arrays, so both are looked at for a slot that must not
  // change.
  EXPECT_EQ(index.recordNumber[8], 8);
}

TEST_F(GapPassesTest, NeighbourPassesRepeatUntilOneMakesNoExchange) {
  FillIndex(index, Letters("CBA"));
  NeighbourPasses(index, steps);
  // Pass 1 turns CBA into BCA and then BAC, pass 2 exchanges the first two to ABC, and pass 3
  // finds nothing to do and ends the sort. Each pass goes over all neighbours again.
  EXPECT_EQ(steps.comparisons,
            (Pairs{{1, 2}, {2, 3}, {1, 2}, {2, 3}, {1, 2}, {2, 3}}));
  EXPECT_EQ(steps.exchanges, (Pairs{{1, 2}, {2, 3}, {1, 2}}));
  EXPECT_EQ(KeysOf(index), Letters("ABC"));
  EXPECT_EQ(RecordsOf(index), (std::vector<float>{3, 2, 1}));
}

class DefaultSortTest : public ::testing::Test {
 protected:
  // DefaultSort looks at the process-wide mark, so one left behind would stop the sorts of the
  // tests that follow.
  void TearDown() override { ProcessAbortMark().reset(); }

  // Sorts `keys` built from records 1, 2, ... and checks that the result is
  // in key order with every key still paired with its own record number.
  void ExpectSorted(const std::vector<std::string>& keys) {
    FillIndex(index, keys);
    DefaultSort(index);
    // Guards the loop below, which takes one slot of the index for each input key.
    ASSERT_EQ(index.entryCount, static_cast<int>(keys.size()));
    std::vector<std::string> sorted = KeysOf(index);
    // std::string compares bytes as unsigned char, the prefix first.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    std::vector<std::pair<std::string, float>> before, after;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // The input list counts from 0, the index slots and the record numbers from 1.
      before.emplace_back(keys[i], static_cast<float>(i + 1));
      after.emplace_back(index.key[i + 1], index.recordNumber[i + 1]);
    }
    // Both lists are put in the same order before they are compared. Equal keys may then come out
    // in any order, but a key that lost its own record number, or an entry lost or doubled, still
    // shows.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
  }

  NameIndex index;
};

TEST_F(DefaultSortTest, SortsWhatTheGapPassesLeaveOutOfOrder) {
  struct Case {
    std::string keys;
    std::string result;
  } cases[] = {
      {"", ""},           {"A", "A"},           {"BA", "AB"},
      {"BAC", "ABC"},     {"CBA", "ABC"},       {"DCBA", "ABCD"},
      {"EDCBA", "ABCDE"}, {"FEDCBA", "ABCDEF"}, {"JIHGFEDCBA", "ABCDEFGHIJ"},
      {"aZ", "Za"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // The last case, aZ, shows that order goes by byte value: capitals come before small letters.
    FillIndex(index, Letters(c.keys));
    DefaultSort(index);
    EXPECT_EQ(KeysOf(index), Letters(c.result));
  }
}

TEST_F(DefaultSortTest, MovesRecordNumbersWithTheirKeys) {
  // SMITH has to come before SMITHA as its prefix, and jones last, behind the capitals.
  FillIndex(index, {"SMITHA", "jones", "SMITH", "JONES"});
  DefaultSort(index);
  EXPECT_EQ(KeysOf(index),
            (std::vector<std::string>{"JONES", "SMITH", "SMITHA", "jones"}));
  EXPECT_EQ(RecordsOf(index), (std::vector<float>{4, 3, 1, 2}));
}

TEST_F(DefaultSortTest, SortsRandomInputsOfEverySmallSize) {
  // One generator with a fixed seed serves all sizes, so the 20 rounds differ from each other but
  // the test repeats itself exactly.
  std::mt19937 random(64);
  for (std::size_t n = 0; n <= 64; ++n) {
    SCOPED_TRACE(n);
    for (int round = 0; round < 20; ++round) {
      ExpectSorted(RandomKeys(n, random));
    }
  }
}

TEST_F(DefaultSortTest, SortsLargeInputs) {
  std::mt19937 random(1000);
  // Takes in the full capacity of the index and the size just below it.
  for (std::size_t n : {1000, 9999, 10000}) {
    SCOPED_TRACE(n);
    ExpectSorted(RandomKeys(n, random));
  }
  std::vector<std::string> descending;
  for (int i = NameIndex::kCapacity; i >= 1; --i) {
    // Adding 100000 gives all numbers six digits, so byte order matches number order; otherwise
    // USER9 would sort behind USER10000.
    descending.push_back("USER" + std::to_string(100000 + i));
  }
  ExpectSorted(descending);
}

TEST_F(DefaultSortTest, NeverExchangesEqualKeys) {
  // With equal keys the order of the keys proves nothing, so the record numbers are the evidence:
  // they have to stay 1 to 1000 in place.
  FillIndex(index, std::vector<std::string>(1000, "SMITHJOHN"));
  DefaultSort(index);
  std::vector<float> records = RecordsOf(index);
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end()));
  EXPECT_EQ(records.front(), 1);
  EXPECT_EQ(records.back(), 1000);
}

TEST_F(DefaultSortTest, StopsAtAPendingAbort) {
  // Out of order on purpose, so that an exchange made before the abort was noticed would change
  // the keys.
  FillIndex(index, Letters("BA"));
  ProcessAbortMark().mark(2);
  EXPECT_EQ(testing::AbortSignalOf([&] { DefaultSort(index); }), 2);
  EXPECT_EQ(KeysOf(index), Letters("BA"));
}

TEST(AbortChecksTest, LookForAnAbortBeforeComparisonsAndExchanges) {
  AbortChecks checks;
  // Without a mark both checks have to return quietly.
  checks.beforeComparison(1, 2);
  checks.beforeExchange(1, 2);
  ProcessAbortMark().mark(15);
  EXPECT_THROW(checks.beforeComparison(1, 2), AbortRequest);
  // The first throw does not clear the mark, so the second check has to throw as well.
  EXPECT_THROW(checks.beforeExchange(1, 2), AbortRequest);
  // This test has no fixture to clear the mark after it, so it does so itself.
  ProcessAbortMark().reset();
}

}  // namespace
}  // namespace rollcall
