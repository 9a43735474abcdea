#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rollcall {

// One key of the index as the sorts handle it: a pointer to the key's text
// in the index's storage, whose length lies in the byte before it, and the
// first eight bytes of the text beside it as one number, the first byte
// most significant and zeros after a shorter text. Two keys whose numbers
// differ are in the order of their numbers, so most comparisons of the
// sorts take one compare of two words; KeyGreater (key_order.h) reads the
// texts only when the numbers are equal.
class IndexKey {
 public:
  // The empty key.
  IndexKey() = default;
  // A key over `text`, whose byte text[-1] holds its length.
  explicit IndexKey(const char* text);
  // The same key, its number already found by the caller.
  IndexKey(const char* text, std::uint64_t prefix)
      : text_(text), prefix_(prefix) {}

  std::string_view text() const {
    return std::string_view(text_, static_cast<unsigned char>(text_[-1]));
  }
  operator std::string_view() const { return text(); }
  std::uint64_t prefix() const { return prefix_; }

  friend bool operator==(const IndexKey& a, const IndexKey& b) {
    return a.text() == b.text();
  }
  friend bool operator==(const IndexKey& a, std::string_view b) {
    return a.text() == b;
  }

 private:
  // The length byte of the empty key, and its empty text behind it.
  static constexpr char kEmpty[1] = {0};

  const char* text_ = kEmpty + 1;
  std::uint64_t prefix_ = 0;
};

// The sort keys of the users (last name, then first name) paired with the
// numbers of the records they came from. Entries 1 to entryCount are in use;
// slot 0 is never filled. Both tables are sized once, for the full capacity,
// and never grow. Keys are handles into storage that the index owns, so the
// sorts exchange entries without copying key text.
class NameIndex {
 public:
  static constexpr int kCapacity = 10000;
  // The longest key: a one-word name of 30 bytes, doubled.
  static constexpr std::size_t kLongestKey = 60;
  // The most records whose numbers a float holds exactly: 2 to the 24th.
  static constexpr int kLargestCapacity = 1 << 24;

  NameIndex() : NameIndex(kCapacity) {}
  // An index of `capacity` entries, for a reader of the user file that is
  // not bound to the listing's limit. Record numbers stay exact up to
  // kLargestCapacity.
  explicit NameIndex(int capacity);
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;

  // Sets entry i (1 to kCapacity) to a copy of `keyText` and `record`.
  // Throws RunError "Out of string space" when the key storage is used up
  // or the key is longer than 255 bytes, which no stored name gives.
  void setEntry(int i, std::string_view keyText, float record);
  // Sets entry i to the sort key of the stored name `userName` (SortKey)
  // and `record`, the key spelled straight into the storage. Throws as
  // setEntry does.
  void setNameEntry(int i, std::string_view userName, float record);

  // Forgets every key; the tables keep their size.
  void clear();

  std::vector<IndexKey> key;
  std::vector<float> recordNumber;
  std::int32_t entryCount = 0;

 private:
  // keyStorageSize_ bytes for the keys, and room behind them for the zeros
  // that follow the last key.
  std::unique_ptr<char[]> keyStorage_;
  std::size_t keyStorageSize_ = 0;
  std::size_t keyStorageUsed_ = 0;
};

// The message for a user file of more records than the index holds.
inline constexpr std::string_view kTooManyUsers = "More than 10000 users";

// `recordCount` as a number of index entries. Throws RunError kTooManyUsers
// when it is more than NameIndex::kCapacity.
std::int32_t EntriesFor(std::int64_t recordCount);

// A stored name as the index takes it apart: trailing, then leading spaces
// removed (only 0x20); `first` the text before the first space and `rest`
// the text after it, or, for a name without a space, `first` empty, `rest`
// the whole name and `oneWord` true. Views into the name given.
struct NameParts {
  std::string_view first;
  std::string_view rest;
  bool oneWord = false;
};
NameParts SplitUserName(std::string_view userName);

// The sort key of a stored name, as setNameEntry spells it: trailing, then
// leading spaces removed (only 0x20); the rest after the first space
// followed by the part before it; a name without a space doubled. Case and
// every other byte are kept.
std::string SortKey(std::string_view userName);

}  // namespace rollcall
