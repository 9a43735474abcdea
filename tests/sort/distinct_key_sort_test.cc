/*
 * Runs DefaultSort and SortDistinctKeys over key lists chosen to strain the key order. Two of the
 * tests walk the table from Cases(), where each case draws its keys from a seeded generator and
 * says whether they are all different. One compares DefaultSort with GapPasses followed by
 * NeighbourPasses on the same keys; the other expects SortDistinctKeys to refuse a list with equal
 * keys and leave it untouched. The remaining tests cover entries past entryCount and an abort
 * marked before the sort begins, which goes through a process-wide mark that must be reset
 * afterwards.
 */
#include "sort/distinct_key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/abort_signal.h"
#include "sort/default_sort.h"
#include "sort/sort_inputs.h"
#include "sort/sort_passes.h"
#include "sort/step_recorder.h"
#include "support/error_of.h"

namespace rollcall {
namespace {

using testing::FillIndex;
using testing::KeysOf;
using testing::RandomKeys;
using testing::RecordsOf;

// A Steps that lets every comparison and exchange through.
struct NoSteps {
  void beforeComparison(int, int) const {}
  void beforeExchange(int, int) const {}
};

// `count` distinct keys of 1 to 12 bytes from the whole range of bytes, in
// random order.
std::vector<std::string> DistinctKeys(std::size_t count, std::mt19937& random) {
  std::uniform_int_distribution<int> length(1, 12);
  std::uniform_int_distribution<int> byte(0, 255);
  std::set<std::string> unique;
  // The set drops a repeated draw, so the loop counts different keys, not draws.
  while (unique.size() < count) {
    std::string key;
    for (int n = length(random); n > 0; --n)
      key += static_cast<char>(byte(random));
    unique.insert(key);
  }
  std::vector<std::string> keys(unique.begin(), unique.end());
  // The set hands its keys over in sorted order; without the shuffle the lists would reach the
  // sort already sorted.
  std::shuffle(keys.begin(), keys.end(), random);
  return keys;
}

// Distinct keys that agree on `shared` and differ only in the bytes after.
std::vector<std::string> KeysAfter(const std::string& shared, std::size_t count,
                                   std::mt19937& random) {
  std::vector<std::string> keys = DistinctKeys(count, random);
  for (std::string& key : keys) key = shared + key;
  return keys;
}

// One input for the sorts. `distinct` is also the result SortDistinctKeys must return, so it has
// to be false as soon as a single pair in `keys` is equal.
struct Case {
  const char* name;
  std::function<std::vector<std::string>(std::mt19937&)> keys;
  bool distinct;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (std::size_t n : {0, 1, 2, 3, 19, 20, 100, 10000}) {
    // The lambda runs after the loop has ended, so it holds its own copy of n. Lists of 0 and 1
    // keys count as distinct.
    cases.push_back(
        {"random distinct keys",
         [n](std::mt19937& random) { return DistinctKeys(n, random); }, true});
  }
  cases.push_back({"in order",
                   [](std::mt19937& random) {
                     std::vector<std::string> keys =
                         DistinctKeys(10000, random);
                     std::sort(keys.begin(), keys.end());
                     return keys;
                   },
                   true});
  cases.push_back({"reverse order",
                   [](std::mt19937& random) {
                     std::vector<std::string> keys =
                         DistinctKeys(10000, random);
                     // Sorting through reverse iterators puts the greatest key first.
                     std::sort(keys.rbegin(), keys.rend());
                     return keys;
                   },
                   true});
  // The prefix fills the eight bytes that index keys are compared by first, so the order rests
  // wholly on the bytes after them.
  cases.push_back(
      {"sharing their first 8 bytes",
       [](std::mt19937& random) { return KeysAfter("SMITHSON", 3000, random); },
       true});
  cases.push_back({"sharing their first 20 bytes",
                   [](std::mt19937& random) {
                     return KeysAfter("WOLFESCHLEGELSTEINHA", 500, random);
                   },
                   true});
  cases.push_back({"prefixes of each other",
                   [](std::mt19937&) {
                     // The lengths are given because a plain literal would end at its first zero
                     // byte. "AB", "AB\0" and "AB\0\0" would be the same eight bytes if padded
                     // with zeros, so only their lengths tell them apart.
                     return std::vector<std::string>{
                         "SMITHSONIANX",
                         "SMITH",
                         "",
                         "SMITHSONIAN",
                         "SMITHA",
                         "S",
                         "SMITHSON",
                         "SMITHSO",
                         "SMITHSONI",
                         std::string("AB\0", 3),
                         "AB",
                         std::string("AB\0\0", 4),
                         std::string("ABCDEFGH\0", 9),
                         "ABCDEFGH"};
                   },
                   true});
  cases.push_back({"bytes from 0x80 on",
                   [](std::mt19937&) {
                     // Compared as signed chars, the keys starting at 0x80 or above would wrongly
                     // come before "Z".
                     return std::vector<std::string>{
                         "\xE9TIENNE",     "ETIENNE", "\x80", "\xFF\xFF",
                         "\xFF",           "Z",       "a",    "\x7F",
                         "\xE9TIENNE\xE9", "\x81\x80"};
                   },
                   true});
  // Five letters in lengths 0 to 3 give 1 + 5 + 25 + 125 = 156 possible keys, so 1000 of them must
  // repeat.
  cases.push_back(
      {"random keys with many equal",
       [](std::mt19937& random) { return RandomKeys(1000, random); }, false});
  cases.push_back({"one key throughout",
                   [](std::mt19937&) {
                     return std::vector<std::string>(1000, "SMITHJOHN");
                   },
                   false});
  cases.push_back({"one pair equal, at the two ends",
                   [](std::mt19937& random) {
                     std::vector<std::string> keys =
                         DistinctKeys(10000, random);
                     // Entries 1 and 10000 become the only equal pair, as far apart as the list
                     // allows.
                     keys.back() = keys.front();
                     return keys;
                   },
                   false});
  cases.push_back({"one pair equal after a shared prefix",
                   [](std::mt19937& random) {
                     std::vector<std::string> keys =
                         KeysAfter("JOHNSTONE", 2000, random);
                     // Entries 701 and 1301 become equal among keys that already agree on nine
                     // bytes.
                     keys[700] = keys[1300];
                     return keys;
                   },
                   false});
  cases.push_back({"two keys, equal",
                   [](std::mt19937&) {
                     std::vector<std::string> keys{"AB", "AB"};
                     return keys;
                   },
                   false});
  return cases;
}

// The abort mark belongs to the process, so it is reset even when a test stops before its own
// reset; a mark left behind could reach the next test.
class DistinctKeySortTest : public ::testing::Test {
 protected:
  void TearDown() override { ProcessAbortMark().reset(); }

  NameIndex index;
  NameIndex expected;
};

// Record numbers are compared as well as keys because they show the order among equal keys. With
// one key throughout, the key lists match whatever the sort does, and only the records can differ.
TEST_F(DistinctKeySortTest, DefaultSortEndsWhereThePassesEnd) {
  std::mt19937 random(25);
  for (const Case& c : Cases()) {
    const std::vector<std::string> keys = c.keys(random);
    // Eight cases share the name "random distinct keys"; the count tells them apart in a failure
    // message.
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(keys.size()) +
                 " keys");
    FillIndex(expected, keys);
    NoSteps steps;
    GapPasses(expected, steps);
    NeighbourPasses(expected, steps);

    FillIndex(index, keys);
    DefaultSort(index);
    EXPECT_EQ(KeysOf(index), KeysOf(expected));
    EXPECT_EQ(RecordsOf(index), RecordsOf(expected));
  }
}

TEST_F(DistinctKeySortTest, LeavesTheIndexAsItWasWhenTwoKeysAreEqual) {
  std::mt19937 random(26);
  for (const Case& c : Cases()) {
    const std::vector<std::string> keys = c.keys(random);
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(keys.size()) +
                 " keys");
    FillIndex(index, keys);
    const std::vector<std::string> keysBefore = KeysOf(index);
    const std::vector<float> recordsBefore = RecordsOf(index);
    EXPECT_EQ(SortDistinctKeys(index), c.distinct);
    // For distinct keys only the result is checked here; the test above covers the order that
    // DefaultSort gives them.
    if (!c.distinct) {
      EXPECT_EQ(KeysOf(index), keysBefore);
      EXPECT_EQ(RecordsOf(index), recordsBefore);
    }
  }
}

TEST_F(DistinctKeySortTest, LeavesEntriesPastTheCountAlone) {
  FillIndex(index, {"C", "B", "A", "", ""});
  // Entries 4 and 5 keep their empty keys but now lie past the count. An empty key sorts before
  // "A", so a sort that ran on to them would move them to the front.
  index.entryCount = 3;
  ASSERT_TRUE(SortDistinctKeys(index));
  EXPECT_EQ(KeysOf(index), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(index.key[4], "");
  EXPECT_EQ(index.recordNumber[5], 5);
}

TEST_F(DistinctKeySortTest, APendingAbortLeavesTheIndexAsItWas) {
  std::mt19937 random(27);
  for (bool distinct : {true, false}) {
    SCOPED_TRACE(distinct);
    std::vector<std::string> keys = DistinctKeys(10000, random);
    if (!distinct) keys[5000] = keys[20];
    FillIndex(index, keys);
    // The mark is set before the sort starts, so the abort is already pending on entry, for both
    // the distinct list and the one with a repeated key.
    ProcessAbortMark().mark(2);
    EXPECT_EQ(testing::AbortSignalOf([&] { DefaultSort(index); }), 2);
    ProcessAbortMark().reset();
    EXPECT_EQ(KeysOf(index), keys);
    std::vector<float> records = RecordsOf(index);
    // FillIndex numbered the records 1, 2, 3 and so on, so ascending numbers mean the records are
    // back in their first order.
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end()));
  }
}

}  // namespace
}  // namespace rollcall
