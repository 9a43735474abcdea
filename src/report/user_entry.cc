#include "report/user_entry.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "print/byte_words.h"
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

// Bytes with the high bit set where a byte of `word` below 0x20 may be:
// exactly so once every such word is or-ed together and masked by
// kControlBits (see ControlBytesIn).
[[gnu::always_inline]] inline std::uint64_t ControlTrace(std::uint64_t word) {
  return (word - kEveryByte * 0x20) & ~word;
}
constexpr std::uint64_t kControlBits = kHighBits;

// `text`, shorter than kShortText, copied to `to` by moves that end where
// it ends, so that the piece's bytes behind it stay; nothing outside the
// text is read. Returns the words' control trace.
[[gnu::always_inline]] inline std::uint64_t PlaceText(char* to,
                                                      std::string_view text) {
  const char* from = text.data();
  const std::size_t size = text.size();
  if (size >= 16) {
    const std::uint64_t first = LoadByteWord(from);
    const std::uint64_t second = LoadByteWord(from + 8);
    const std::uint64_t third = LoadByteWord(from + size - 16);
    const std::uint64_t last = LoadByteWord(from + size - 8);
    std::memcpy(to, &first, 8);
    std::memcpy(to + 8, &second, 8);
    std::memcpy(to + size - 16, &third, 8);
    std::memcpy(to + size - 8, &last, 8);
    return ControlTrace(first) | ControlTrace(second) | ControlTrace(third) |
           ControlTrace(last);
  }
  if (size >= 8) {
    const std::uint64_t first = LoadByteWord(from);
    const std::uint64_t last = LoadByteWord(from + size - 8);
    std::memcpy(to, &first, 8);
    std::memcpy(to + size - 8, &last, 8);
    return ControlTrace(first) | ControlTrace(last);
  }
  if (size >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + size - 4, 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + size - 4, &last, 4);
    return ControlTrace(first | std::uint64_t{last} << 32);
  }
  if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
    const bool control = static_cast<unsigned char>(from[0]) < 0x20 ||
                         static_cast<unsigned char>(from[size / 2]) < 0x20 ||
                         static_cast<unsigned char>(from[size - 1]) < 0x20;
    return control ? kControlBits : 0;
  }
  return 0;
}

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

  // A text shorter than kShortText (PlaceText): the column of a text
  // without control bytes is known from its size.
  [[gnu::always_inline]] void text(std::string_view bytes) {
    const std::uint64_t control = PlaceText(out, bytes) & kControlBits;
    out += bytes.size();
    column = control == 0 ? column + static_cast<int>(bytes.size())
                          : FileColumnAfter(bytes, column);
  }
  // A text whose column no one needs: the last of its line.
  [[gnu::always_inline]] void lastText(std::string_view bytes) {
    const int columnBefore = column;
    text(bytes);
    column = columnBefore;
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
  [[gnu::always_inline]] void number(std::int32_t value) {
    char* end = SpellWholeNumber(value, out);
    *end++ = ' ';
    column += static_cast<int>(end - out);
    out = end;
  }
};

bool HasShortTexts(const UserRecordView& record) {
  return (record.userName.size() | record.address.size() | record.phone.size() |
          record.lastOn.size() | record.birthDate.size()) < kShortText;
}

// The same bytes as the statements below write item by item, each tab stop
// found from the column counted so far: for every entry of short texts.
// Returns the end of the bytes laid out from `out`.
[[gnu::noinline]] char* LayOutEntryByColumn(const UserRecordView& record,
                                            char* out) {
  EntryLayout line{out, 0};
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
  return line.out;
}

// ---- The entry at fixed columns.
//
// In most entries no text or number reaches the tab stop after it and no
// text holds a control byte, so every label stands at a fixed column and,
// but for the numbers' sizes, at a fixed place from the entry's start: the
// labels and the padding between them are stored as a few long constants,
// pieces written over by the texts and numbers where they stand, and no
// column is counted. Whatever does not fit is found out on the way and the
// entry laid out again by column.

// The widest texts that keep the label after them at its column.
constexpr std::size_t kFixedName = 39 - 11;
constexpr std::size_t kFixedPhone = 22 - 8;
constexpr std::size_t kFixedAddress = 61 - 31;
// Dates have eight bytes, which stay short of the next label.
constexpr std::size_t kDateSize = 8;

// True when every text keeps the label after it at its column, and so is
// short as well.
bool FitsFixedColumns(const UserRecordView& record) {
  static_assert(kFixedName + 3 == 31 && kFixedPhone + 17 == 31 &&
                kFixedAddress + 1 == 31 && kShortText == 32);
  // Each size plus its bias reaches 32, a bit from bit 5 up, exactly when
  // it is too wide.
  return (((record.userName.size() + 3) | (record.phone.size() + 17) |
           (record.address.size() + 1)) >>
              5 |
          (record.lastOn.size() ^ kDateSize) |
          (record.birthDate.size() ^ kDateSize)) == 0;
}

// Pieces of text, joined at compile time.
template <std::size_t Size>
struct Piece {
  std::array<char, Size> bytes{};
  std::size_t used = 0;
  constexpr Piece& add(std::string_view text) {
    for (char c : text) bytes[used++] = c;
    return *this;
  }
  constexpr Piece& spaces(std::size_t count) {
    while (count-- > 0) bytes[used++] = ' ';
    return *this;
  }
};

// The rule, the empty line and line 3 up to its number: the name's place
// is spaces.
constexpr std::size_t kNameAt = sizeof kEntryStart - 1;
constexpr auto kFixedStartPiece = [] {
  Piece<kNameAt + kFixedName + 15> piece;
  piece.add(kEntryStart).spaces(kFixedName).add("Security Level:");
  return piece;
}();
static_assert(kFixedStartPiece.used == kFixedStartPiece.bytes.size());
constexpr auto kFixedStart = kFixedStartPiece.bytes;
// From the security level's digits to the number on line 7: lines 4 to 6
// whole and line 7 up to its second number, the texts' places spaces, the
// times-on number's place spaces.
constexpr std::size_t kPhoneAt = 6 + 8;
constexpr std::size_t kAddressAt = kPhoneAt + kFixedPhone + 9;
constexpr std::size_t kLastOnLine = kAddressAt + kFixedAddress + 20;
constexpr std::size_t kLastOnAt = kLastOnLine + 10;
constexpr std::size_t kTimesOnAt = kLastOnLine + 32;
constexpr std::size_t kBirthLabelAt = kLastOnLine + 38;
constexpr std::size_t kBirthDateAt = kLastOnLine + 50;
constexpr std::size_t kUploadsLine = kBirthDateAt + kDateSize + 2;
constexpr std::size_t kUploadsAt = kUploadsLine + 9;
constexpr std::size_t kDownloadsAt = kUploadsLine + 33;
constexpr auto kFixedMiddlePiece = [] {
  Piece<kDownloadsAt> piece;
  piece.add(" \r\n \r\n Phone: ").spaces(kFixedPhone).add("Address: ");
  piece.spaces(kFixedAddress).add("Password: ********\r\n");
  piece.add(" Last on: ").spaces(kDateSize + 5).add("Times on:");
  piece.spaces(6).add("Birth date: ").spaces(kDateSize).add("\r\n");
  piece.add(" Uploads:").spaces(14).add("Downloads:");
  return piece;
}();
constexpr auto kFixedMiddle = kFixedMiddlePiece.bytes;
static_assert(kFixedMiddlePiece.used == kFixedMiddle.size() &&
              kFixedMiddle[kPhoneAt - 2] == ':' &&
              kFixedMiddle[kAddressAt - 2] == ':' &&
              kFixedMiddle[kLastOnAt - 2] == ':' &&
              kFixedMiddle[kTimesOnAt - 1] == ':' &&
              kFixedMiddle[kBirthLabelAt] == 'B' &&
              kFixedMiddle[kBirthDateAt - 2] == ':' &&
              kFixedMiddle[kUploadsAt - 1] == ':' &&
              kFixedMiddle[kDownloadsAt - 1] == ':');
// From the downloads number's digits to the last number.
constexpr std::size_t kKUploadedAt = 3 + 12;
constexpr std::size_t kKDownloadedAt = 3 + 23 + 13;
constexpr auto kFixedEndPiece = [] {
  Piece<kKDownloadedAt> piece;
  piece.add(" \r\n K Uploaded:").spaces(11).add("K Downloaded:");
  return piece;
}();
constexpr auto kFixedEnd = kFixedEndPiece.bytes;
static_assert(kFixedEndPiece.used == kFixedEnd.size() &&
              kFixedEnd[kKUploadedAt - 1] == ':');
// The three pieces, each after a number of at most six digits and its
// sign, then the last number and its line end stored as four bytes.
static_assert(kFixedStart.size() + kFixedMiddle.size() + kFixedEnd.size() +
                  3 * 7 + 4 <=
              PrintChannel::kLaidOutSize);

// Magnitudes below this keep every number but times-on's short of its tab
// stop, and are spelled with at most six digits.
constexpr std::uint32_t kPlacedMagnitudes = 1u << 19;
static_assert(kPlacedMagnitudes <= 1000000);

// The last four digits of `value`, with leading zeros, in the four bytes
// before `end`: two pairs.
inline void PlaceFourDigits(char* end, std::uint32_t value) {
  // value / 100 below 10^4: value * 5243 >> 19.
  const std::uint32_t high = value * 5243 >> 19;
  std::memcpy(end - 4, kDigitPairs.data() + 2 * high, 2);
  std::memcpy(end - 2, kDigitPairs.data() + 2 * (value - high * 100), 2);
}
// Six digits of `value`, below 2^19, with leading zeros, in the six bytes
// before `end`: from value / 10^4 in fixed point of 32 fraction bits, the
// first pair in its whole part, then a pair from each of the fraction's
// next two multiplications by 100 (exact below 2^19: the rounding's error
// stays below 1 in the last pair).
inline void PlaceSixDigits(char* end, std::uint32_t value) {
  std::uint64_t fixed = std::uint64_t{value} * 429497;
  std::memcpy(end - 6, kDigitPairs.data() + 2 * (fixed >> 32), 2);
  fixed = (fixed & 0xFFFFFFFF) * 100;
  std::memcpy(end - 4, kDigitPairs.data() + 2 * (fixed >> 32), 2);
  fixed = (fixed & 0xFFFFFFFF) * 100;
  std::memcpy(end - 2, kDigitPairs.data() + 2 * (fixed >> 32), 2);
}

// How a number field's values mostly run.
enum class Magnitudes {
  kBelow10000,      // below 10^4 but for a few
  kBelow10000Only,  // below 10^4 or not laid out at fixed columns
  kAny,             // of any size below kPlacedMagnitudes
};

// A number item at `sign`, whose label ends at the byte before: the sign
// ('-', or a space) and the digits; returns the end of the digits, where the
// space after them goes. Or-s the magnitude into `magnitudes`; the item is
// right only while they stay below kPlacedMagnitudes (or 10^4, for
// kBelow10000Only). The digits with leading zeros are stored as pairs
// placed so that the last ends the number, its leading zeros over the
// label's last bytes; the label's last seven bytes and the sign,
// `labelEnd`, are stored again over them.
template <Magnitudes kRun>
[[gnu::always_inline]] inline char* PlaceNumber(char* sign,
                                                const char (&labelEnd)[9],
                                                std::int32_t value,
                                                std::uint32_t& magnitudes) {
  const std::uint32_t magnitude = value < 0
                                      ? 0u - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  magnitudes |= magnitude;
  char* end;
  if constexpr (kRun == Magnitudes::kBelow10000Only) {
    const std::uint32_t placed = magnitude < 10000 ? magnitude : 0;
    end = sign + 1 + DecimalDigitCount(placed);
    PlaceFourDigits(end, placed);
  } else {
    const std::uint32_t placed = magnitude & (kPlacedMagnitudes - 1);
    end = sign + 1 + DecimalDigitCount(placed);
    if (kRun == Magnitudes::kBelow10000 && placed < 10000) [[likely]] {
      PlaceFourDigits(end, placed);
    } else {
      PlaceSixDigits(end, placed);
    }
  }
  std::memcpy(sign - 7, labelEnd, 8);
  if (value < 0) [[unlikely]] {
    *sign = '-';
  }
  return end;
}

template <std::size_t Size>
[[gnu::always_inline]] inline void Store(char* to,
                                         const std::array<char, Size>& piece) {
  std::memcpy(to, piece.data(), Size);
}
[[gnu::always_inline]] inline void StoreWord(char* to, std::uint64_t word) {
  std::memcpy(to, &word, 8);
}

// The entry of `record`, which FitsFixedColumns, laid out from `out`, as
// LayOutEntryByColumn would; or null when a text holds a control byte or a
// number does not fit its word or its room, with `out` overwritten.
[[gnu::always_inline]] inline char* LayOutEntryAtFixedColumns(
    const UserRecordView& record, char* out) {
  std::uint32_t magnitudes = 0;
  Store(out, kFixedStart);
  std::uint64_t control = PlaceText(out + kNameAt, record.userName);
  char* const middle = PlaceNumber<Magnitudes::kBelow10000>(
      out + kFixedStart.size(), " Level: ", record.securityLevel, magnitudes);

  Store(middle, kFixedMiddle);
  control |= PlaceText(middle + kPhoneAt, record.phone);
  control |= PlaceText(middle + kAddressAt, record.address);
  const std::uint64_t lastOn = LoadByteWord(record.lastOn.data());
  const std::uint64_t birthDate = LoadByteWord(record.birthDate.data());
  StoreWord(middle + kLastOnAt, lastOn);
  StoreWord(middle + kBirthDateAt, birthDate);
  control |= ControlTrace(lastOn) | ControlTrace(birthDate);
  // Four digits at most leave the times-on number short of its tab stop.
  std::uint32_t timesOn = 0;
  PlaceNumber<Magnitudes::kBelow10000Only>(middle + kTimesOnAt,
                                           "mes on: ", record.timesOn, timesOn);
  PlaceNumber<Magnitudes::kBelow10000>(middle + kUploadsAt,
                                       "ploads: ", record.uploads, magnitudes);
  char* end = PlaceNumber<Magnitudes::kBelow10000>(
      middle + kDownloadsAt, "nloads: ", record.downloads, magnitudes);

  Store(end, kFixedEnd);
  PlaceNumber<Magnitudes::kAny>(end + kKUploadedAt,
                                "loaded: ", record.kUploaded, magnitudes);
  end = PlaceNumber<Magnitudes::kAny>(
      end + kKDownloadedAt, "loaded: ", record.kDownloaded, magnitudes);
  std::memcpy(end, " \r\n", 4);
  end += 3;

  if ((control & kControlBits) != 0 || magnitudes >= kPlacedMagnitudes ||
      timesOn >= 10000) [[unlikely]] {
    return nullptr;
  }
  return end;
}
static_assert(std::string_view(kPasswordMask) == "********");

// The item-by-item statements of every channel that does not take the
// entry laid out whole.
[[gnu::noinline]] void PrintEntryItemByItem(const UserRecordView& record,
                                            PrintChannel& report) {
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
}

}  // namespace

void PrintUserEntry(const UserRecordView& record, PageSettings& page,
                    PrintChannel& report) {
  if (PageBreakDue(page)) [[unlikely]] {
    PrintPageHeader(page, report);
  }
  if (report.takesLaidOutStatements()) [[likely]] {
    if (FitsFixedColumns(record)) [[likely]] {
      char* const room = report.beginLaidOut();
      char* end = LayOutEntryAtFixedColumns(record, room);
      if (end == nullptr) [[unlikely]] {
        end = LayOutEntryByColumn(record, room);
      }
      report.endLaidOut(end);
    } else if (HasShortTexts(record)) {
      report.endLaidOut(LayOutEntryByColumn(record, report.beginLaidOut()));
    } else {
      PrintEntryItemByItem(record, report);
    }
  } else {
    PrintEntryItemByItem(record, report);
  }
  page.lineCount = page.lineCount + kEntryLines;
}

}  // namespace rollcall
