#pragma once

#include <string>
#include <utility>
#include <vector>

#include "userdata/name_index.h"

namespace rollcall::testing {

// A Steps for the sort loops that keeps every comparison and exchange, as the
// pair of entry indices, in the order they were made.
struct StepRecorder {
  void beforeComparison(int lower, int upper) {
    comparisons.emplace_back(lower, upper);
  }
  void beforeExchange(int lower, int upper) {
    exchanges.emplace_back(lower, upper);
  }

  std::vector<std::pair<int, int>> comparisons;
  std::vector<std::pair<int, int>> exchanges;
};

// Fills entries 1 to keys.size() of the index with the keys, entry i built
// from record i.
inline void FillIndex(NameIndex& index, const std::vector<std::string>& keys) {
  index.clear();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int entry = static_cast<int>(i) + 1;
    index.setEntry(entry, keys[i], static_cast<float>(entry));
  }
  index.entryCount = static_cast<int>(keys.size());
}

// The keys of entries 1 to entryCount, in index order.
inline std::vector<std::string> KeysOf(const NameIndex& index) {
  std::vector<std::string> keys;
  for (int i = 1; i <= index.entryCount; ++i) keys.emplace_back(index.key[i]);
  return keys;
}

// The record numbers of entries 1 to entryCount, in index order.
inline std::vector<float> RecordsOf(const NameIndex& index) {
  return std::vector<float>(index.recordNumber.begin() + 1,
                            index.recordNumber.begin() + 1 + index.entryCount);
}

}  // namespace rollcall::testing
