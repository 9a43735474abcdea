#include "sort/distinct_key_sort.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "platform/abort_signal.h"
#include "platform/scratch_pages.h"
#include "sort/key_order.h"

namespace rollcall {

namespace {

// An entry in the sort's scratch: the place of its key in the index's key
// table, in bytes (its number times the size of a key), so that the passes
// reach its key without scaling the number first. Entry 0 is never sorted,
// so 0 is no entry.
using Entry = std::uint32_t;
constexpr Entry kKeyBytes = sizeof(IndexKey);
// The most entries whose places an Entry holds.
constexpr std::int64_t kMostEntries =
    std::numeric_limits<Entry>::max() / kKeyBytes - 1;
static_assert(NameIndex::kLargestCapacity <= kMostEntries);

[[gnu::always_inline]] inline const IndexKey& KeyOf(const IndexKey* key,
                                                    Entry entry) {
  return *reinterpret_cast<const IndexKey*>(reinterpret_cast<const char*>(key) +
                                            entry);
}

// The radix passes sort on the prefix 11 bits at a time, the last digit
// the top 9: six passes for the eight bytes where bytes would take eight.
// Wider digits would take fewer passes still, but their counts would
// outgrow the entries' own scratch by far.
constexpr int kDigitBits = 11;
constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
constexpr int kDigitValues = 1 << kDigitBits;

// The digits' numbers, for the steps done once per digit.
template <int... kDigit>
using Digits = std::integer_sequence<int, kDigit...>;
constexpr auto kEveryDigit = std::make_integer_sequence<int, kDigits>{};

// How often the sort of keys that share a prefix looks for an abort.
constexpr int kComparisonsPerLook = 256;

// The digit of a key's first eight bytes that a radix pass sorts on: digit
// 0 the lowest 11 bits of its number, the last digit the highest 9.
[[gnu::always_inline]] inline std::uint32_t DigitOf(std::uint64_t prefix,
                                                    int digit) {
  return static_cast<std::uint32_t>(prefix >> (kDigitBits * digit)) &
         (kDigitValues - 1);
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
    Entry from = order[start - 1] / kKeyBytes;
    while (from != static_cast<Entry>(start)) {
      key[to] = key[from];
      recordNumber[to] = recordNumber[from];
      order[to - 1] = 0;
      to = static_cast<int>(from);
      from = order[to - 1] / kKeyBytes;
    }
    key[to] = heldKey;
    recordNumber[to] = heldRecord;
    order[to - 1] = 0;
  }
}

// One pass of the radix sort: the entries of `order` into `spare` in the
// order of digit kDigit of their prefixes, and otherwise as they stood.
// `place` holds where the entries of each digit value go next. The digit
// is a constant of the pass, so that its shift is one. The first pass
// takes the entries in the index's order (kInIndexOrder) and leaves `order`
// unread.
template <int kDigit, bool kInIndexOrder>
void ScatterOnDigit(const IndexKey* key, const Entry* order, Entry* spare,
                    Entry* place, int n) {
  const auto entryAt = [order](int k) {
    if constexpr (kInIndexOrder) {
      return static_cast<Entry>(k + 1) * kKeyBytes;
    } else {
      return order[k];
    }
  };
  const auto scatter = [&](Entry entry) {
    spare[place[DigitOf(KeyOf(key, entry).prefix(), kDigit)]++] = entry;
  };
  // Two entries a round: the loop's own steps are a good part of a pass.
  int k = 0;
  for (; k + 2 <= n; k += 2) {
    const Entry first = entryAt(k);
    const Entry second = entryAt(k + 1);
    scatter(first);
    scatter(second);
  }
  if (k < n) scatter(entryAt(k));
}

// The first k from `from` to n - 1 whose entry order[k] has the prefix of
// order[k - 1], or n when there is none. Two entries a round, each prefix
// read once.
int FirstSharedPrefix(const IndexKey* key, const Entry* order, int from,
                      int n) {
  if (from >= n) return n;
  std::uint64_t previous = KeyOf(key, order[from - 1]).prefix();
  int k = from;
  for (; k + 2 <= n; k += 2) {
    const std::uint64_t first = KeyOf(key, order[k]).prefix();
    const std::uint64_t second = KeyOf(key, order[k + 1]).prefix();
    if (first == previous) [[unlikely]] {
      return k;
    }
    if (second == first) [[unlikely]] {
      return k + 1;
    }
    previous = second;
  }
  if (k < n && KeyOf(key, order[k]).prefix() == previous) return k;
  return n;
}

}  // namespace

bool SortDistinctKeys(NameIndex& index) {
  const int n = index.entryCount;
  if (n < 2) return true;
  if (n > kMostEntries) return false;
  const AbortMark& mark = ProcessAbortMark();
  mark.lookFor();
  // Entry numbers, not the keys, are sorted, so the scratch stays at two
  // numbers an entry beside the counts of the digits; each pass reads the
  // keys' prefixes from the index.
  using Counts = std::array<Entry, kDigitValues>;
  const ScratchPages scratch(kDigits * sizeof(Counts) +
                             2 * static_cast<std::size_t>(n) * sizeof(Entry));
  if (scratch.data() == nullptr) return false;
  // The pages come zeroed: the counts start at zero as they are.
  Counts* counts = reinterpret_cast<Counts*>(scratch.data());
  Entry* order = reinterpret_cast<Entry*>(counts + kDigits);
  Entry* spare = order + n;
  const IndexKey* key = index.key.data();

  // The counts of every digit in one pass over the keys.
  for (int i = 1; i <= n; ++i) {
    const std::uint64_t prefix = key[i].prefix();
    const auto count = [&]<int... kDigit>(Digits<kDigit...>) {
      (++counts[kDigit][DigitOf(prefix, kDigit)], ...);
    };
    count(kEveryDigit);
  }
  mark.lookFor();

  // A least-significant-digit radix sort on the prefixes, one pass per digit
  // from the lowest to the highest. Each pass is stable, so after the last
  // one the entries are in the order of their prefixes. A digit that all
  // keys share leaves the order as it is, and its pass is left out.
  bool ordered = false;
  const auto pass = [&]<int kDigit>() {
    Counts& place = counts[kDigit];
    if (place[DigitOf(key[1].prefix(), kDigit)] == static_cast<Entry>(n)) {
      return;
    }
    Entry next = 0;
    for (Entry& count : place) {
      const Entry first = next;
      next += count;
      count = first;
    }
    if (ordered) {
      ScatterOnDigit<kDigit, false>(key, order, spare, place.data(), n);
    } else {
      ScatterOnDigit<kDigit, true>(key, order, spare, place.data(), n);
      ordered = true;
    }
    std::swap(order, spare);
    mark.lookFor();
  };
  const auto passes = [&]<int... kDigit>(Digits<kDigit...>) {
    (pass.template operator()<kDigit>(), ...);
  };
  passes(kEveryDigit);
  if (!ordered) {
    // Every key has the same prefix: the index's order it is.
    for (int k = 0; k < n; ++k) {
      order[k] = static_cast<Entry>(k + 1) * kKeyBytes;
    }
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
    return KeyGreater(KeyOf(key, b), KeyOf(key, a));
  };
  // The prefixes are in order now, so keys that share one are neighbours.
  for (int k = FirstSharedPrefix(key, order, 1, n); k < n;) {
    const std::uint64_t prefix = KeyOf(key, order[k]).prefix();
    const int first = k - 1;
    int end = k + 1;
    while (end < n && KeyOf(key, order[end]).prefix() == prefix) ++end;
    std::sort(order + first, order + end, keyLess);
    for (int j = first + 1; j < end; ++j) {
      if (KeyOf(key, order[j - 1]) == KeyOf(key, order[j])) return false;
    }
    mark.lookFor();
    // The entry at `end` has another prefix than the run's.
    k = FirstSharedPrefix(key, order, end + 1, n);
  }

  mark.lookFor();
  Permute(index, order, n);
  return true;
}

}  // namespace rollcall
