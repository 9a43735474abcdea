#include "userdata/name_index.h"

#include <algorithm>
#include <cstring>

#include "platform/run_error.h"

namespace rollcall {

namespace {
constexpr std::size_t kKeyStorageSize =
    static_cast<std::size_t>(NameIndex::kCapacity) * NameIndex::kLongestKey;
}  // namespace

// The storage is allocated but not touched, so pages that no key uses cost
// no memory.
NameIndex::NameIndex()
    : key(kCapacity + 1),
      recordNumber(kCapacity + 1, 0.0f),
      keyStorage_(new char[kKeyStorageSize]) {}

std::int32_t EntriesFor(std::int64_t recordCount) {
  // The tables have room for kCapacity entries and never grow.
  if (recordCount > NameIndex::kCapacity) {
    throw RunError(std::string(kTooManyUsers));
  }
  return static_cast<std::int32_t>(std::max<std::int64_t>(recordCount, 0));
}

void NameIndex::setEntry(int i, std::string_view keyText, float record) {
  if (keyText.size() > kKeyStorageSize - keyStorageUsed_) {
    throw RunError("Out of string space");
  }
  char* text = keyStorage_.get() + keyStorageUsed_;
  if (!keyText.empty()) std::memcpy(text, keyText.data(), keyText.size());
  keyStorageUsed_ += keyText.size();
  key.at(i) = std::string_view(text, keyText.size());
  recordNumber.at(i) = record;
}

void NameIndex::clear() {
  std::fill(key.begin(), key.end(), std::string_view());
  std::fill(recordNumber.begin(), recordNumber.end(), 0.0f);
  entryCount = 0;
  keyStorageUsed_ = 0;
}

namespace {

// The two parts of a key, the rest of the trimmed name and its first word,
// which follows it directly; both the whole trimmed name when it holds no
// space, and both empty when it is empty.
struct KeyParts {
  std::string_view rest;
  std::string_view first;
};

KeyParts SplitName(std::string_view userName) {
  std::size_t last = userName.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  std::string_view trimmed = userName.substr(0, last + 1);
  trimmed.remove_prefix(trimmed.find_first_not_of(' '));
  std::size_t space = trimmed.find(' ');
  if (space == std::string_view::npos) return {trimmed, trimmed};
  return {trimmed.substr(space + 1), trimmed.substr(0, space)};
}

}  // namespace

std::string_view SortKeyInto(std::string_view userName, SortKeyBuffer& out) {
  const KeyParts parts = SplitName(userName);
  if (parts.rest.size() + parts.first.size() > out.size()) {
    throw RunError("Out of string space");
  }
  if (!parts.rest.empty()) {
    std::memcpy(out.data(), parts.rest.data(), parts.rest.size());
  }
  if (!parts.first.empty()) {
    std::memcpy(out.data() + parts.rest.size(), parts.first.data(),
                parts.first.size());
  }
  return std::string_view(out.data(), parts.rest.size() + parts.first.size());
}

std::string SortKey(std::string_view userName) {
  const KeyParts parts = SplitName(userName);
  std::string key;
  key.reserve(parts.rest.size() + parts.first.size());
  key.append(parts.rest).append(parts.first);
  return key;
}

}  // namespace rollcall
