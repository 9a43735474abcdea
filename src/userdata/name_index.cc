#include "userdata/name_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "bytes/byte_words.h"
#include "bytes/short_copy.h"
#include "platform/run_error.h"

namespace rollcall {

namespace {

// The first eight bytes at `text` as IndexKey's number.
std::uint64_t PrefixAt(const char* text) {
  std::uint64_t first;
  std::memcpy(&first, text, sizeof first);
  if constexpr (std::endian::native == std::endian::little) {
    first = __builtin_bswap64(first);
  }
  return first;
}

}  // namespace

IndexKey::IndexKey(const char* text) : text_(text) {
  const std::size_t size = this->text().size();
  // Most keys are longer than eight bytes: then a load where they lie.
  if (size >= sizeof(std::uint64_t)) {
    prefix_ = PrefixAt(text);
    return;
  }
  char first[sizeof(std::uint64_t)] = {};
  std::memcpy(first, text, size);
  prefix_ = PrefixAt(first);
}

namespace {

// Each key is stored as a length byte and its text.
constexpr std::size_t kStoredKey = NameIndex::kLongestKey + 1;
constexpr std::size_t kLongestStoredText = 255;
// Behind each key spelled in place, zeros as far as its number reads.
constexpr std::size_t kKeyZeros = sizeof(std::uint64_t);

// The first space from `from` on, or `end`. Eight bytes are looked at a
// time: the first name before the space is several bytes long. Only bytes
// of the name are read; the last word ends at `end`, overlapping bytes
// already looked at.
const char* FirstSpace(const char* from, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    if (end - from >= 8) {
      const char* last = end - 8;
      for (const char* at = from;; at += 8) {
        if (at > last) at = last;
        // The lowest marked byte is the first space: a false mark lies only
        // above a true one.
        const ByteWord marks = AnyEqual(LoadByteWord(at), ' ');
        if (marks != 0) return at + std::countr_zero(marks) / 8;
        if (at == last) return end;
      }
    }
  }
  while (from != end && *from != ' ') ++from;
  return from;
}

NameParts SplitName(std::string_view userName) {
  // One pass from each end and one to the first space: names are short,
  // and a call to search them would cost more than the loops.
  const char* begin = userName.data();
  const char* end = begin + userName.size();
  while (end != begin && end[-1] == ' ') --end;
  if (end == begin) return {};
  while (*begin == ' ') ++begin;
  const char* space = FirstSpace(begin, end);
  const auto view = [](const char* from, const char* to) {
    return std::string_view(from, static_cast<std::size_t>(to - from));
  };
  if (space == end) return {{}, view(begin, end), true};
  return {view(begin, space), view(space + 1, end), false};
}

// The two halves of a name's key: the rest of the name, then its first
// word; a name of one word gives itself twice.
struct KeyHalves {
  std::string_view front;
  std::string_view back;
  std::size_t size() const { return front.size() + back.size(); }
};

KeyHalves HalvesOf(std::string_view userName) {
  const NameParts parts = SplitName(userName);
  return {parts.rest, parts.oneWord ? parts.rest : parts.first};
}

// The key of `halves` at `out`, which has room for it.
void SpellKey(const KeyHalves& halves, char* out) {
  CopyText(out, halves.front.data(), halves.front.size());
  CopyText(out + halves.front.size(), halves.back.data(), halves.back.size());
}

}  // namespace

// The storage is allocated but not touched, so pages that no key uses cost
// no memory.
NameIndex::NameIndex(int capacity)
    : key(static_cast<std::size_t>(capacity) + 1),
      recordNumber(static_cast<std::size_t>(capacity) + 1, 0.0f),
      keyStorage_(new char[static_cast<std::size_t>(capacity) * kStoredKey +
                           kKeyZeros]),
      keyStorageSize_(static_cast<std::size_t>(capacity) * kStoredKey) {}

std::int32_t EntriesFor(std::int64_t recordCount) {
  // The tables have room for kCapacity entries and never grow.
  if (recordCount > NameIndex::kCapacity) {
    throw RunError(std::string(kTooManyUsers));
  }
  return static_cast<std::int32_t>(std::max<std::int64_t>(recordCount, 0));
}

void NameIndex::setEntry(int i, std::string_view keyText, float record) {
  if (keyText.size() > kLongestStoredText ||
      keyText.size() >= keyStorageSize_ - keyStorageUsed_) {
    throw RunError("Out of string space");
  }
  char* stored = keyStorage_.get() + keyStorageUsed_;
  stored[0] = static_cast<char>(keyText.size());
  if (!keyText.empty()) std::memcpy(stored + 1, keyText.data(), keyText.size());
  keyStorageUsed_ += 1 + keyText.size();
  key.at(i) = IndexKey(stored + 1);
  recordNumber.at(i) = record;
}

void NameIndex::setNameEntry(int i, std::string_view userName, float record) {
  const KeyHalves halves = HalvesOf(userName);
  const std::size_t size = halves.size();
  if (size > kLongestStoredText || size >= keyStorageSize_ - keyStorageUsed_ ||
      static_cast<std::size_t>(i) >= key.size()) [[unlikely]] {
    if (static_cast<std::size_t>(i) < key.size()) {
      throw RunError("Out of string space");
    }
    throw std::out_of_range("NameIndex entry");
  }
  char* text = keyStorage_.get() + keyStorageUsed_;
  *text++ = static_cast<char>(size);
  SpellKey(halves, text);
  // The zeros make the number of a short key without a copy of its size;
  // the next key spelled overwrites them.
  std::memset(text + size, 0, kKeyZeros);
  keyStorageUsed_ += 1 + size;
  key[static_cast<std::size_t>(i)] = IndexKey(text, PrefixAt(text));
  recordNumber[static_cast<std::size_t>(i)] = record;
}

void NameIndex::clear() {
  std::fill(key.begin(), key.end(), IndexKey());
  std::fill(recordNumber.begin(), recordNumber.end(), 0.0f);
  entryCount = 0;
  keyStorageUsed_ = 0;
}

NameParts SplitUserName(std::string_view userName) {
  return SplitName(userName);
}

std::string SortKey(std::string_view userName) {
  // Spelled by an index of its own, with room for the longest key it takes.
  NameIndex index(static_cast<int>(kLongestStoredText / kStoredKey) + 1);
  index.setNameEntry(1, userName, 1.0f);
  return std::string(index.key[1].text());
}

}  // namespace rollcall
