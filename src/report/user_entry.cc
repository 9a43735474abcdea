#include "report/user_entry.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "print/composed_line.h"
#include "print/file_column.h"
#include "print/number_text.h"
#include "print/print_line.h"

namespace rollcall {

namespace {

// Lines 7 and 8: two counters, the second at column 24. The labels' sizes
// are part of each line's code, so that they are copied by fixed moves.
// Kept out of the entry's own code, which the compiler otherwise leaves
// too large to spell the numbers' digits in place.
template <std::size_t FirstSize, std::size_t SecondSize>
[[gnu::noinline]] void CounterLine(PrintChannel& report,
                                   const char (&firstLabel)[FirstSize],
                                   std::int32_t first,
                                   const char (&secondLabel)[SecondSize],
                                   std::int32_t second) {
  ComposedLine line(report);
  line.tabTo(2);
  line.label(std::string_view(firstLabel, FirstSize - 1));
  line.number(first);
  line.tabTo(24);
  line.label(std::string_view(secondLabel, SecondSize - 1));
  line.number(second);
  line.endLine();
}

// The rule, the empty line and the first label: the block's first bytes.
constexpr char kEntryStart[] =
    "*******************************************************************"
    "************\r\n\r\nUser Name: ";
constexpr std::string_view kRule(kEntryStart, 79);
static_assert(sizeof kEntryStart - 1 == 79 + 4 + 11);

// ---- The entry laid out whole, on a disk file.
//
// A file has no width, so the entry's bytes depend on its fields alone: the
// eight lines are laid out in one go in the room behind the file's block,
// the fixed labels and padding stored as whole constants, the column
// counted only over the texts that come before a tab stop. The room is
// reserved once for the longest entry of short texts, so that the pieces
// are stored as fixed-size moves without a bound check each; a move may
// store past the piece's end, into room that the next piece overwrites.

// Each text of the entry shorter than this takes the laid-out path.
constexpr std::size_t kShortText = 32;
// Padding, stored whole: more than the farthest tab stop.
constexpr std::size_t kPadding = 64;
const std::array<char, kPadding> kSpaces = [] {
  std::array<char, kPadding> spaces{};
  spaces.fill(' ');
  return spaces;
}();
// The longest entry of short texts: the fixed labels, five texts, six
// numbers, and seven tab stops each of a line end and the padding to its
// column; then what a move stores past its piece at most.
constexpr std::size_t kLongestEntry = 232 + 5 * (kShortText - 1) + 2 * 7 +
                                      4 * 12 + 7 * 2 + 39 + 22 + 61 + 23 + 38 +
                                      23 + 23 + kPadding;
static_assert(kLongestEntry <= PrintChannel::kLaidOutSize);

// The bytes being laid out, with the column of the line so far. Every
// operation is inline and nothing takes its address, so both stay in
// registers.
struct EntryLayout {
  char* out;
  int column;

  template <std::size_t Size>
  [[gnu::always_inline]] void label(const char (&bytes)[Size]) {
    std::memcpy(out, bytes, Size - 1);
    out += Size - 1;
    column += static_cast<int>(Size - 1);
  }
  // A label that ends with a line end and starts the next line: `column`
  // is where the next line stands after it.
  template <std::size_t Size>
  [[gnu::always_inline]] void lineBreak(const char (&bytes)[Size],
                                        int columnAfter) {
    std::memcpy(out, bytes, Size - 1);
    out += Size - 1;
    column = columnAfter;
  }

  // A text shorter than kShortText, as two moves of a fixed size that may
  // overlap; nothing outside the text is read. The words moved are tested
  // for control bytes on the way: the column of a text of none is known
  // from its size.
  [[gnu::always_inline]] void text(std::string_view bytes) {
    const char* from = bytes.data();
    const std::size_t size = bytes.size();
    std::uint64_t control = 0;
    if (size >= 16) {
      const std::uint64_t first = Word(from);
      const std::uint64_t second = Word(from + 8);
      const std::uint64_t third = Word(from + size - 16);
      const std::uint64_t last = Word(from + size - 8);
      std::memcpy(out, &first, 8);
      std::memcpy(out + 8, &second, 8);
      std::memcpy(out + size - 16, &third, 8);
      std::memcpy(out + size - 8, &last, 8);
      control = ControlBytesIn(first) | ControlBytesIn(second) |
                ControlBytesIn(third) | ControlBytesIn(last);
    } else if (size >= 8) {
      const std::uint64_t first = Word(from);
      const std::uint64_t last = Word(from + size - 8);
      std::memcpy(out, &first, 8);
      std::memcpy(out + size - 8, &last, 8);
      control = ControlBytesIn(first) | ControlBytesIn(last);
    } else if (size >= 4) {
      std::uint32_t first;
      std::uint32_t last;
      std::memcpy(&first, from, 4);
      std::memcpy(&last, from + size - 4, 4);
      std::memcpy(out, &first, 4);
      std::memcpy(out + size - 4, &last, 4);
      control = ControlBytesIn(first | std::uint64_t{last} << 32);
    } else if (size > 0) {
      out[0] = from[0];
      out[size / 2] = from[size / 2];
      out[size - 1] = from[size - 1];
      control = (static_cast<unsigned char>(from[0]) < 0x20) |
                (static_cast<unsigned char>(from[size / 2]) < 0x20) |
                (static_cast<unsigned char>(from[size - 1]) < 0x20);
    }
    out += size;
    column = control == 0 ? column + static_cast<int>(size)
                          : FileColumnAfter(bytes, column);
  }
  // A text whose column no one needs: the last of its line.
  [[gnu::always_inline]] void lastText(std::string_view bytes) {
    const int columnBefore = column;
    text(bytes);
    column = columnBefore;
  }
  static std::uint64_t Word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
  }
  // To the 0-based column `Target`, below kPadding, as tabTo goes: after a
  // line end when the line is already past it. `Room` spaces are stored
  // when they are enough, as they are after the fixed labels of the line;
  // a text with a carriage return leaves the column anywhere.
  template <int Target, int Room>
  [[gnu::always_inline]] void tabTo() {
    static_assert(Target < static_cast<int>(kPadding) &&
                  Room <= static_cast<int>(kPadding));
    if (static_cast<unsigned>(Target - column) > Room) [[unlikely]] {
      if (column > Target) {
        std::memcpy(out, "\r\n", 2);
        out += 2;
        column = 0;
      }
      std::memcpy(out, kSpaces.data(), kPadding);
    } else {
      std::memcpy(out, kSpaces.data(), Room);
    }
    out += Target - column;
    column = Target;
  }
  // A number item: the sign ('-', or a space), the digits and a space.
  // Eight digits are spelled at once in a word, one digit a byte, the most
  // significant first; its leading zeros are shifted out.
  [[gnu::always_inline]] void number(std::int32_t value) {
    const std::uint32_t magnitude = value < 0
                                        ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    const char sign = value < 0 ? '-' : ' ';
    if (magnitude < 100000) [[likely]] {
      // Most counters: the sign, five digits and the space in one word.
      // The digits from magnitude / 10^4 in fixed point of 32 fraction
      // bits: the first in its whole part, then a pair from each of the
      // fraction's next two multiplications by 100 (exact for every value
      // below 10^5).
      std::uint64_t fixed = std::uint64_t{magnitude} * 429497;
      const std::uint64_t first = fixed >> 32 | '0';
      fixed = (fixed & 0xFFFFFFFF) * 100;
      const std::uint64_t second = DigitPair(fixed >> 32);
      fixed = (fixed & 0xFFFFFFFF) * 100;
      const std::uint64_t third = DigitPair(fixed >> 32);
      const std::uint64_t digits =
          first | second << 8 | third << 24 | std::uint64_t{' '} << 40;
      // Zero has one digit: its last byte is counted as if it were not 0.
      const int leadingZeros =
          std::countr_zero((digits ^ 0x3030303030) | 1ull << 32) / 8;
      const std::uint64_t word =
          digits >> 8 * leadingZeros << 8 | static_cast<unsigned char>(sign);
      std::memcpy(out, &word, 8);
      out += 7 - leadingZeros;
      column += 7 - leadingZeros;
      return;
    }
    out[0] = sign;
    char* digits = out + 1;
    std::uint64_t low;
    int lowSize = 8;
    if (magnitude < 100000000) [[likely]] {
      low = DigitBytes(magnitude);
      // Zero has one digit: its last byte is counted as if it were not 0.
      const int leadingZeros = std::countr_zero(low | 1ull << 56) / 8;
      lowSize -= leadingZeros;
      low >>= 8 * leadingZeros;
    } else {
      // Nine or ten digits: the first one or two, then eight.
      const std::uint32_t high = magnitude / 100000000;
      low = DigitBytes(magnitude % 100000000);
      if (high >= 10) {
        std::memcpy(digits, kDigitPairs.data() + 2 * high, 2);
        digits += 2;
      } else {
        *digits++ = static_cast<char>('0' + high);
      }
    }
    low |= 0x3030303030303030;
    std::memcpy(digits, &low, 8);
    char* end = digits + lowSize;
    *end++ = ' ';
    column += static_cast<int>(end - out);
    out = end;
  }

  // The two digits of `value` (below 100), the first in the low byte.
  static std::uint16_t DigitPair(std::uint64_t value) {
    static_assert(std::endian::native == std::endian::little);
    std::uint16_t pair;
    std::memcpy(&pair, kDigitPairs.data() + 2 * value, 2);
    return pair;
  }
  // The eight decimal digits of `value` (below 10^8) with leading zeros,
  // as the values 0 to 9 in the bytes of a word in memory order: halves of
  // four digits, then pairs, then digits, each split by a multiplication
  // in every lane at once.
  static std::uint64_t DigitBytes(std::uint32_t value) {
    static_assert(std::endian::native == std::endian::little);
    std::uint64_t v = value / 10000 | std::uint64_t{value % 10000} << 32;
    // Per lane of 32 bits, below 10^4: v * 10486 >> 20 is v / 100.
    std::uint64_t q = (v * 10486 >> 20) & 0x0000007F0000007F;
    v = (v - q * 100) << 16 | q;
    // Per lane of 16 bits, below 100: v * 103 >> 10 is v / 10.
    q = (v * 103 >> 10) & 0x000F000F000F000F;
    return (v - q * 10) << 8 | q;
  }
};

bool HasShortTexts(const UserRecordView& record) {
  return (record.userName.size() | record.address.size() | record.phone.size() |
          record.lastOn.size() | record.birthDate.size()) < kShortText;
}

// The same bytes as the statements below write item by item.
void LayOutEntry(const UserRecordView& record, PrintChannel& report) {
  EntryLayout line{report.beginLaidOut(), 0};
  line.lineBreak(kEntryStart, 11);
  line.text(record.userName);
  line.tabTo<39, 32>();
  line.label("Security Level:");
  line.number(record.securityLevel);
  line.lineBreak("\r\n \r\n Phone: ", 8);
  line.text(record.phone);
  line.tabTo<22, 16>();
  line.label("Address: ");
  line.text(record.address);
  line.tabTo<61, 32>();
  line.lineBreak("Password: ********\r\n Last on: ", 10);
  line.text(record.lastOn);
  line.tabTo<23, 16>();
  line.label("Times on:");
  line.number(record.timesOn);
  line.tabTo<38, 8>();
  line.label("Birth date: ");
  line.lastText(record.birthDate);
  line.lineBreak("\r\n Uploads:", 9);
  line.number(record.uploads);
  line.tabTo<23, 16>();
  line.label("Downloads:");
  line.number(record.downloads);
  line.lineBreak("\r\n K Uploaded:", 12);
  line.number(record.kUploaded);
  line.tabTo<23, 8>();
  line.label("K Downloaded:");
  line.number(record.kDownloaded);
  line.lineBreak("\r\n", 0);
  report.endLaidOut(line.out);
}
static_assert(std::string_view(kPasswordMask) == "********");

}  // namespace

void PrintUserEntry(const UserRecordView& record, PageSettings& page,
                    PrintChannel& report) {
  if (PageBreakDue(page)) PrintPageHeader(page, report);

  if (report.takesLaidOutStatements() && HasShortTexts(record)) [[likely]] {
    LayOutEntry(record, report);
    page.lineCount = page.lineCount + kEntryLines;
    return;
  }

  {
    ComposedLine line(report);
    line.label(kRule);
    line.endLine();
  }

  ComposedLine(report).endLine();

  {
    ComposedLine line(report);
    line.label("User Name: ");
    line.text(record.userName);
    line.tabTo(40);
    line.label("Security Level:");
    line.number(record.securityLevel);
    line.endLine();
  }

  {
    ComposedLine line(report);
    line.label(" ");
    line.endLine();
  }

  {
    ComposedLine line(report);
    line.tabTo(2);
    line.label("Phone: ");
    line.text(record.phone);
    line.tabTo(23);
    line.label("Address: ");
    line.text(record.address);
    line.tabTo(62);
    line.label("Password: ");
    line.label(kPasswordMask);
    line.endLine();
  }

  {
    ComposedLine line(report);
    line.tabTo(2);
    line.label("Last on: ");
    line.text(record.lastOn);
    line.tabTo(24);
    line.label("Times on:");
    line.number(record.timesOn);
    line.tabTo(39);
    line.label("Birth date: ");
    line.text(record.birthDate);
    line.endLine();
  }

  CounterLine(report, "Uploads:", record.uploads,
              "Downloads:", record.downloads);
  CounterLine(report, "K Uploaded:", record.kUploaded,
              "K Downloaded:", record.kDownloaded);

  page.lineCount = page.lineCount + kEntryLines;
}

}  // namespace rollcall
