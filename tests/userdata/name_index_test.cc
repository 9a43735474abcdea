#include "userdata/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(NameIndexTest, NameEntryHoldsTheKeyAndNumberThatSetEntryWouldGive) {
  // Names whose parts have every size the short copies take apart (0 to 3,
  // 4 to 7, 8 to 15, 16 and more), spaces at either end, high bytes, the
  // longest stored name, and longer ones that take the general path.
  std::vector<std::string> names = {
      "",
      "   ",
      "A",
      "A B",
      "Ab Cd",
      "Abc Defg",
      "  Sysop ",
      "Ann  Lee",
      "Ann Lee\0"s,
      "\x80\xFF \xE9t\xE9",
      "Bartholomew Quintessa Ravenell",
      "Quasarkidquasarkidquasarkid123",
      " Quasarkidquasarkid Quasarkid1 ",
      std::string(33, 'x') + " y",
      std::string(40, ' ') + "Ann Lee",
  };
  // The first space at every place of the longest stored name, among bytes
  // that lie near a space's value (0xA0, '!') without being one.
  for (std::size_t space = 0; space < 30; ++space) {
    std::string name(30, '!');
    name[space] = ' ';
    names.push_back(name);
    name.replace(0, space, std::string(space, '\xA0'));
    names.push_back(name);
  }
  for (std::size_t first = 0; first <= 17; ++first) {
    for (std::size_t rest : {0u, 1u, 3u, 4u, 7u, 8u, 12u, 13u}) {
      std::string name = std::string(first, 'F');
      if (rest > 0) name += " " + std::string(rest, 'r');
      names.push_back(name);
    }
  }
  NameIndex byName(static_cast<int>(names.size()));
  NameIndex byKey(static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int entry = static_cast<int>(i) + 1;
    byName.setNameEntry(entry, names[i], static_cast<float>(entry));
    byKey.setEntry(entry, SortKey(names[i]), static_cast<float>(entry));
  }
  // Checked once all are set: a key spelled later leaves the earlier ones
  // as they are.
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(::testing::PrintToString(names[i]));
    const std::size_t entry = i + 1;
    EXPECT_EQ(byName.key[entry].text(), SortKey(names[i]));
    EXPECT_EQ(byName.key[entry].prefix(), byKey.key[entry].prefix());
    EXPECT_EQ(byName.recordNumber[entry], static_cast<float>(entry));
  }
}

TEST(NameIndexTest, NameEntriesBeyondTheStorageAreRefused) {
  // Each entry set again takes new storage, as setEntry's do.
  NameIndex index(2);
  index.setNameEntry(1, "Quasarkidquasarkidquasarkid123", 1.0f);
  index.setNameEntry(2, "Quasarkidquasarkidquasarkid123", 2.0f);
  EXPECT_THROW(index.setNameEntry(1, "Ann Lee", 1.0f), RunError);
  EXPECT_EQ(index.key[1],
            "Quasarkidquasarkidquasarkid123"
            "Quasarkidquasarkidquasarkid123");
}

}  // namespace
}  // namespace rollcall
