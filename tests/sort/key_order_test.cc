#include "sort/key_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rollcall {
namespace {

using namespace std::string_view_literals;

TEST(KeyOrderTest, ComparesBytesAsUnsignedWithoutFoldingCase) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool aGreater;
  } cases[] = {
      {"a", "Z", true},  // 0x61 against 0x5A
      {"Z", "a", false},
      {"SMITHA", "SMITH", true},  // the longer key is the greater
      {"SMITH", "SMITHA", false},
      {"SMITH", "SMITH", false},  // equal keys: neither is greater
      {"", "", false},
      {"A", "", true},
      {"", "A", false},
      {"\xE9", "z", true},  // bytes above 0x7F are not negative
      {"z", "\xE9", false},
      {"\xFF", "\xFE\xFF", true},
      {"A\0"sv, "A", true},  // a zero byte is a byte like any other
      {"A", "A\0"sv, false},
      {"JONESBOB", "JONESALICE", true},
      {"SMITHJOHN", "SMITHJOHNNY", false},
      {"abc", "ABC", true},
      // Keys of eight bytes and more, where the first difference may lie in
      // any byte of a word or past the last whole word.
      {"ABCDEFGH", "ABCDEFGH", false},
      {"ABCDEFGA", "ABCDEFGB", false},
      {"ABCDEFGB", "ABCDEFGA", true},
      {"BBCDEFGA", "ABCDEFGZ", true},  // the first difference decides
      {"ABCDEFGHI", "ABCDEFGHJ", false},
      {"ABCDEFGHJ", "ABCDEFGHI", true},
      {"ABCDEFG\xE9", "ABCDEFGz", true},
      {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPR", false},
      {"ABCDEFGHIJKLMNOPR", "ABCDEFGHIJKLMNOPQ", true},
      {"ABCDEFGHIJKLMNOPRA", "ABCDEFGHIJKLMNOPQZ", true},
      {"SMITHJOHNNY", "SMITHJOHN", true},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP\0"sv, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << '"' << c.a << "\" vs \"" << c.b << '"');
    EXPECT_EQ(KeyGreater(c.a, c.b), c.aGreater);
    // The index's keys, compared by their first eight bytes as numbers
    // before their texts, in the same order.
    NameIndex index(2);
    index.setEntry(1, c.a, 1);
    index.setEntry(2, c.b, 2);
    EXPECT_EQ(index.key[1], c.a);
    EXPECT_EQ(KeyGreater(index.key[1], index.key[2]), c.aGreater);
  }
}

TEST(KeyOrderTest, AgreesWithByteOrderOnManyKeys) {
  // std::string compares as unsigned char, the shorter of two keys with a
  // common prefix first: the key order, by another route.
  std::mt19937 random(7);
  static constexpr char kBytes[] = {'\0',   'A',    'B',   'a',
                                    '\x7F', '\x80', '\xFF'};
  std::uniform_int_distribution<int> length(0, 20);
  std::uniform_int_distribution<int> byte(0, sizeof kBytes - 1);
  std::vector<std::string> keys(300);
  for (std::string& key : keys) {
    // Long runs of one byte give long common prefixes.
    const char fill = kBytes[byte(random)];
    for (int n = length(random); n > 0; --n) {
      key += byte(random) < 5 ? fill : kBytes[byte(random)];
    }
  }
  NameIndex index(static_cast<int>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    index.setEntry(static_cast<int>(i + 1), keys[i], 0);
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::size_t j = 0; j < keys.size(); ++j) {
      const std::string& a = keys[i];
      const std::string& b = keys[j];
      ASSERT_EQ(KeyGreater(a, b), a > b)
          << ::testing::PrintToString(a) << " vs "
          << ::testing::PrintToString(b);
      ASSERT_EQ(KeyGreater(index.key[i + 1], index.key[j + 1]), a > b)
          << "index keys " << ::testing::PrintToString(a) << " vs "
          << ::testing::PrintToString(b);
    }
  }
}

}  // namespace
}  // namespace rollcall
