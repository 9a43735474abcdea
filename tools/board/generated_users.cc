/*
 * Makes a repeatable list of invented users as ready-built records. Each user follows from its
 * index alone: NameCode turns the index into a name that no other index gets, and Hash feeds the
 * remaining fields. GeneratedUsers builds them in index order and then, if asked, sorts them by
 * last and first name. Left scattered, a shorter list is the beginning of a longer one.
 */
#include "board/generated_users.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rollcall::board {

namespace {

// The lookups take a number modulo 32, so this table and the syllables must both keep 32 entries.
constexpr std::string_view kFirstNames[32] = {
    "Abel",   "Brina", "Cato",   "Delphine", "Edric",  "Fenna",  "Gideon",
    "Hester", "Ivo",   "Jorun",  "Kestrel",  "Liesl",  "Magnus", "Nerys",
    "Osric",  "Petra", "Quilla", "Rowan",    "Saffi",  "Tobin",  "Ulla",
    "Viggo",  "Wren",  "Xanthe", "Yorick",   "Zinnia", "Anselm", "Bettany",
    "Corin",  "Dagny", "Elowen", "Fitz",
};

// All of one length, so that the syllables of a last name can be told apart
// again and different codes give different names.
constexpr std::string_view kSyllables[32] = {
    "ba", "ke", "lo", "mi", "ra", "su", "to", "vi", "da", "fe", "go",
    "hu", "ja", "ne", "po", "ri", "sa", "te", "wo", "ze", "ka", "le",
    "mo", "ni", "pa", "ro", "si", "tu", "va", "di", "fo", "gu",
};

// The ending follows from the three syllables, so it adds variety but no further distinct names.
constexpr std::string_view kEndings[8] = {"n",  "r",    "s",   "ton",
                                          "by", "well", "son", "more"};
constexpr std::string_view kStreets[4] = {"Road", "Lane", "Street", "Row"};
constexpr std::string_view kPlaces[8] = {"Ashgrove", "Brackwater", "Carrow",
                                         "Dunmere",  "Fernhill",   "Kelling",
                                         "Oxley",    "Penwith"};
constexpr std::int16_t kSecurityLevels[5] = {10, 20, 30, 50, 100};

// 32 first names times 32 x 32 x 32 last names.
constexpr std::uint32_t kNameCodes = 1u << 20;
// Beyond 1048576 users the codes would start again and names would repeat.
static_assert(kMostGeneratedUsers <= static_cast<int>(kNameCodes));

// Spreads 0, 1, 2, ... over all name codes without a repeat: an odd
// multiplier is invertible modulo a power of two.
std::uint32_t NameCode(std::uint32_t i) {
  // The 32-bit product may wrap without changing the result, as 2^32 is a multiple of 2^20. Index
  // 0 gives 335571.
  return (i * 0x9E3B5u + 0x51ED3u) % kNameCodes;
}

// Mixes the bits of i, for the fields other than the name.
std::uint32_t Hash(std::uint32_t i) {
  i ^= i >> 16;
  i *= 0x7FEB352Du;
  i ^= i >> 15;
  i *= 0x846CA68Bu;
  i ^= i >> 16;
  return i;
}

std::string Capitalised(std::string_view syllable) {
  std::string text(syllable);
  // Needs a non-empty text that starts with a lower-case ASCII letter.
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string TwoDigits(std::uint32_t n) {
  // Keeps just the last two digits, so 1994 would give 94 and 7 gives 07.
  return std::string{static_cast<char>('0' + n / 10 % 10),
                     static_cast<char>('0' + n % 10)};
}

// MM-DD-YY, with days that every month has.
std::string Date(std::uint32_t h, std::uint32_t year) {
  return TwoDigits(1 + h % 12) + "-" + TwoDigits(1 + h / 12 % 28) + "-" +
         TwoDigits(year);
}

struct GeneratedUser {
  std::string key;
  RecordBuilder record;
};

GeneratedUser MakeUser(std::uint32_t i) {
  // Five bits of the code pick the first name and five each syllable. Code 335571 gives 19, 22, 7
  // and 10, so Tobin and Mo-vi-go; the ending is (22 + 7 + 10) % 8 = 7, which makes the name Tobin
  // Movigomore.
  std::uint32_t code = NameCode(i);
  std::string_view first = kFirstNames[code % 32];
  std::uint32_t s1 = code / 32 % 32, s2 = code / 1024 % 32,
                s3 = code / 32768 % 32;
  std::string last = Capitalised(kSyllables[s1]);
  last.append(kSyllables[s2])
      .append(kSyllables[s3])
      .append(kEndings[(s1 + s2 + s3) % 8]);

  // Index 0 hashes to 0, so that user gets the first entry of each table and counts of 0.
  std::uint32_t h = Hash(i);
  std::string password;
  // 2 to 7 syllables make 4 to 14 letters, which just fits the 14-byte password area. The shift
  // reaches at most 18 bits.
  for (std::uint32_t n = 0; n < 2 + h % 6; ++n) {
    password += kSyllables[(h >> (3 * n)) % 32];
  }
  std::string address = std::to_string(1 + h % 240) + " " +
                        Capitalised(kSyllables[h / 7 % 32]) +
                        std::string(kSyllables[h / 11 % 32]) + " " +
                        std::string(kStreets[h / 13 % 4]) + ", " +
                        std::string(kPlaces[h / 17 % 8]);
  std::string phone = "4" + TwoDigits(h / 19) + "-555-01" + TwoDigits(h / 23);
  // At most 499 and 1999, so the products with 37 and 41 below stay under 82000 and fit the signed
  // fields.
  std::uint32_t uploads = h / 29 % 500, downloads = h / 31 % 2000;

  RecordBuilder record;
  record.userName(std::string(first) + " " + last)
      .address(address)
      .password(password)
      .phone(phone)
      .lastOn(Date(h / 37, 94))
      .birthDate(Date(h / 41, 40 + h / 43 % 45))
      .securityLevel(kSecurityLevels[h / 47 % 5])
      .uploads(static_cast<std::int32_t>(uploads))
      .downloads(static_cast<std::int32_t>(downloads))
      .kUploaded(static_cast<std::int32_t>(uploads * 37))
      .kDownloaded(static_cast<std::int32_t>(downloads * 41))
      .timesOn(static_cast<std::int16_t>(h / 53 % 3000));
  // The last name comes first in the key so that it leads the sort. Keys are distinct because the
  // codes are, so std::sort, which is not stable, still has only one possible result.
  return {last + std::string(first), record};
}

}  // namespace

std::vector<RecordBuilder> GeneratedUsers(int count, NameOrder order) {
  // Refused before reserve, where a negative count would turn into a huge size.
  if (count < 0 || count > kMostGeneratedUsers) {
    throw std::out_of_range("generated users: 0 to 100000");
  }
  std::vector<GeneratedUser> users;
  users.reserve(count);
  for (int i = 0; i < count; ++i) {
    users.push_back(MakeUser(static_cast<std::uint32_t>(i)));
  }
  if (order != NameOrder::kScattered) {
    std::sort(users.begin(), users.end(),
              [order](const GeneratedUser& a, const GeneratedUser& b) {
                return order == NameOrder::kAscending ? a.key < b.key
                                                      : a.key > b.key;
              });
  }
  std::vector<RecordBuilder> records;
  records.reserve(count);
  for (auto& user : users) records.push_back(user.record);
  return records;
}

}  // namespace rollcall::board
