#include "sort/distinct_key_sort.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/abort_signal.h"
#include "platform/scratch_pages.h"
#include "sort/key_order.h"

namespace rollcall {

namespace {

using Entry = std::uint32_t;

// The radix passes sort on the prefix one byte at a time.
constexpr int kDigits = 8;
constexpr int kDigitValues = 256;

// How often the sort of keys that share a prefix looks for an abort.
constexpr int kComparisonsPerLook = 256;

// The byte of a key's first eight that a radix pass sorts on: digit 0 the
// eighth byte, digit 7 the first.
int DigitOf(std::uint64_t prefix, int digit) {
  return static_cast<int>((prefix >> (8 * digit)) & 0xFF);
}

// Moves entries 1 to n of the index to the places that `order` gives:
// order[k] is the entry that becomes entry k + 1. Follows each cycle of the
// permutation once, holding one entry aside, and marks the places it has
// filled with 0 in `order` (no entry has that number).
void Permute(NameIndex& index, Entry* order, int n) {
  IndexKey* key = index.key.data();
  float* recordNumber = index.recordNumber.data();
  for (int start = 1; start <= n; ++start) {
    if (order[start - 1] == 0) continue;
    const IndexKey heldKey = key[start];
    const float heldRecord = recordNumber[start];
    int to = start;
    Entry from = order[start - 1];
    while (from != static_cast<Entry>(start)) {
      key[to] = key[from];
      recordNumber[to] = recordNumber[from];
      order[to - 1] = 0;
      to = static_cast<int>(from);
      from = order[to - 1];
    }
    key[to] = heldKey;
    recordNumber[to] = heldRecord;
    order[to - 1] = 0;
  }
}

}  // namespace

bool SortDistinctKeys(NameIndex& index) {
  const int n = index.entryCount;
  if (n < 2) return true;
  const AbortMark& mark = ProcessAbortMark();
  mark.lookFor();
  // Entry numbers, not the keys, are sorted, so the scratch stays at two
  // numbers an entry beside the counts of the digits; each pass reads the
  // keys' prefixes from the index.
  using Counts = std::array<std::array<Entry, kDigitValues>, kDigits>;
  const ScratchPages scratch(sizeof(Counts) +
                             2 * static_cast<std::size_t>(n) * sizeof(Entry));
  if (scratch.data() == nullptr) return false;
  Counts& counts = *new (scratch.data()) Counts{};
  Entry* order = reinterpret_cast<Entry*>(&counts + 1);
  Entry* spare = order + n;
  const IndexKey* key = index.key.data();

  for (int i = 1; i <= n; ++i) {
    const std::uint64_t prefix = key[i].prefix();
    for (int digit = 0; digit < kDigits; ++digit) {
      ++counts[digit][DigitOf(prefix, digit)];
    }
    order[i - 1] = static_cast<Entry>(i);
  }
  mark.lookFor();

  // A least-significant-digit radix sort on the prefixes, one pass per byte
  // from the eighth to the first. Each pass is stable, so after the last one
  // the entries are in the order of their prefixes. A byte that all keys
  // share leaves the order as it is, and its pass is left out.
  for (int digit = 0; digit < kDigits; ++digit) {
    std::array<Entry, kDigitValues>& place = counts[digit];
    if (place[DigitOf(key[1].prefix(), digit)] == static_cast<Entry>(n)) {
      continue;
    }
    Entry next = 0;
    for (Entry& count : place) {
      const Entry first = next;
      next += count;
      count = first;
    }
    for (int k = 0; k < n; ++k) {
      const Entry entry = order[k];
      spare[place[DigitOf(key[entry].prefix(), digit)]++] = entry;
    }
    std::swap(order, spare);
    mark.lookFor();
  }

  // Keys with the same prefix are ordered by their whole text; only among
  // them can two keys be equal. A run can be long (all keys might share
  // their first eight bytes), so the mark is looked at every few hundred
  // comparisons; an abort then leaves only the scratch half sorted.
  int untilLook = kComparisonsPerLook;
  const auto keyLess = [key, &mark, &untilLook](Entry a, Entry b) {
    if (--untilLook == 0) {
      untilLook = kComparisonsPerLook;
      mark.lookFor();
    }
    return KeyGreater(key[b], key[a]);
  };
  for (int first = 0; first < n;) {
    const std::uint64_t prefix = key[order[first]].prefix();
    int end = first + 1;
    while (end < n && key[order[end]].prefix() == prefix) ++end;
    if (end - first > 1) {
      std::sort(order + first, order + end, keyLess);
      for (int k = first + 1; k < end; ++k) {
        if (key[order[k - 1]] == key[order[k]]) return false;
      }
      mark.lookFor();
    }
    first = end;
  }

  mark.lookFor();
  Permute(index, order, n);
  return true;
}

}  // namespace rollcall
