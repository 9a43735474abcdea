// 315 bytes as a user record: decoded both ways the program decodes, and
// the name turned into a sort key and stored in a name index. A shorter
// input is a record whose missing bytes are zero, as at the end of the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "userdata/name_index.h"
#include "userdata/user_record.h"

namespace {

using rollcall::NameIndex;
using rollcall::RecordBytes;
using rollcall::UserRecord;
namespace layout = rollcall::record_layout;

bool SameRecord(const UserRecord& a, const UserRecord& b) {
  return a.userName == b.userName && a.address == b.address &&
         a.password == b.password && a.lastOn == b.lastOn &&
         a.phone == b.phone && a.birthDate == b.birthDate &&
         a.securityLevel == b.securityLevel && a.uploads == b.uploads &&
         a.downloads == b.downloads && a.kUploaded == b.kUploaded &&
         a.kDownloaded == b.kDownloaded && a.timesOn == b.timesOn;
}

// A name's key keeps every byte of the name but its outer spaces and the
// one space it splits at; a name of one word is doubled.
void CheckKey(const std::string& userName, const std::string& key) {
  FUZZ_CHECK(key.size() <= NameIndex::kLongestKey);
  const std::size_t first = userName.find_first_not_of(' ');
  if (first == std::string::npos) {
    FUZZ_CHECK(key.empty());
    return;
  }
  const std::size_t last = userName.find_last_not_of(' ');
  const std::string name = userName.substr(first, last - first + 1);
  if (name.find(' ') == std::string::npos) {
    FUZZ_CHECK(key == name + name);
    return;
  }
  FUZZ_CHECK(key.size() == name.size() - 1);
  std::string sortedName = name, sortedKey = key;
  std::erase(sortedName, ' ');
  std::erase(sortedKey, ' ');
  std::sort(sortedName.begin(), sortedName.end());
  std::sort(sortedKey.begin(), sortedKey.end());
  FUZZ_CHECK(sortedName == sortedKey);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  RecordBytes bytes{};
  std::memcpy(bytes.data(), data, std::min(size, bytes.size()));

  const UserRecord record = rollcall::DecodeUserRecord(bytes);
  FUZZ_CHECK(record.userName.size() <= layout::kUserNameWidth);
  FUZZ_CHECK(record.address.size() <= layout::kAddressWidth);
  FUZZ_CHECK(record.password.size() <= layout::kPasswordWidth);
  FUZZ_CHECK(record.phone.size() <= layout::kPhoneWidth);
  FUZZ_CHECK(record.lastOn.size() == layout::kFixedTextWidth);
  FUZZ_CHECK(record.birthDate.size() == layout::kFixedTextWidth);

  // The run's record buffer holds the previous record when the next is
  // decoded into it.
  static UserRecord buffer;
  rollcall::DecodeUserRecordInto(bytes, buffer);
  FUZZ_CHECK(SameRecord(buffer, record));

  const std::string key = rollcall::SortKey(record.userName);
  CheckKey(record.userName, key);

  static const std::unique_ptr<NameIndex> index = std::make_unique<NameIndex>();
  index->clear();
  index->setEntry(NameIndex::kCapacity, key, 1.0f);
  FUZZ_CHECK(index->key[NameIndex::kCapacity] == key);
  return 0;
}
