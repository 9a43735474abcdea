#include "userdata/name_index.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/run_error.h"

namespace rollcall {
namespace {

using namespace std::string_literals;

TEST(NameIndexTest, KeyIsTheRestAfterTheFirstSpaceThenTheFirstName) {
  struct Case {
    std::string name;
    std::string key;
  } cases[] = {
      {"Ann Lee", "LeeAnn"},
      {"John Paul Jones", "Paul JonesJohn"},
      {"Ann  Lee", " LeeAnn"},
      {"Sysop", "SysopSysop"},
      {"   ", ""},
      {"", ""},
      {"  Ann Lee  ", "LeeAnn"},
      {"  Sysop ", "SysopSysop"},
      {"smith jo", "josmith"},
      {"Smith Jo", "JoSmith"},
      // Only the space is trimmed; a zero byte is part of the name.
      {"Ann Lee\0"s, "Lee\0Ann"s},
      {"\0Sysop"s, "\0Sysop\0Sysop"s},
      {"Ann\tLee", "Ann\tLeeAnn\tLee"},
      {"Bartholomew Quintessa Ravenell", "Quintessa RavenellBartholomew"},
      {"Quasarkidquasarkidquasarkid123",
       "Quasarkidquasarkidquasarkid123Quasarkidquasarkidquasarkid123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SortKey(c.name), c.key);
  }
}

TEST(NameIndexTest, KeysOfUpTo255BytesAreStoredWhole) {
  // Each key's length is stored in one byte before its text.
  NameIndex index(10);
  const std::string longest(255, '\xFF');
  index.setEntry(1, longest, 1.0f);
  EXPECT_EQ(index.key[1], longest);
  EXPECT_EQ(index.key[2], "");
  EXPECT_THROW(index.setEntry(2, std::string(256, 'A'), 2.0f), RunError);
}

TEST(NameIndexTest, TablesHaveSlotsZeroToCapacity) {
  NameIndex index;
  EXPECT_EQ(index.key.size(), 10001u);
  EXPECT_EQ(index.recordNumber.size(), 10001u);
  EXPECT_EQ(index.entryCount, 0);
}

TEST(NameIndexTest, EntryHoldsItsOwnCopyOfTheKey) {
  NameIndex index;
  {
    std::string key = "LeeAnn";
    index.setEntry(1, key, 1.0f);
    key = "xxxxxx";
  }
  index.setEntry(10000, "SysopSysop", 2.0f);
  EXPECT_EQ(index.key[1], "LeeAnn");
  EXPECT_EQ(index.recordNumber[1], 1.0f);
  EXPECT_EQ(index.key[10000], "SysopSysop");
  EXPECT_EQ(index.recordNumber[10000], 2.0f);
}

}  // namespace
}  // namespace rollcall
