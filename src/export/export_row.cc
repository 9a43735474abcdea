/*
 * Turns one stored user record into the cleaned texts, numbers and ISO dates of an export row.
 * MakeExportRow drives the work: each text goes through AppendBoardText, each date through
 * SplitDate, which checks the layout and leaves the century open. The last-on date is resolved
 * first, because the birth date's century is chosen against it. A date that fails a check gives
 * nullopt, while its stored text is still exported beside it. The only shared state is a glyph
 * table, built on first use and constant afterwards.
 */
#include "export/export_row.h"

#include <array>

#include "bytes/byte_words.h"
#include "print/cp437_utf8_sink.h"
#include "userdata/name_index.h"

namespace rollcall {
namespace {

// A stored date before its century is chosen. The day has no upper check yet, as February's length
// needs the full year.
struct DateParts {
  int month;
  int day;
  int twoDigitYear;
};

int Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Gives -1 if either character is not a digit. The caller must make sure that `at + 1` is inside
// the text.
int TwoDigits(std::string_view text, std::size_t at) {
  const int tens = Digit(text[at]);
  const int units = Digit(text[at + 1]);
  return tens < 0 || units < 0 ? -1 : tens * 10 + units;
}

std::optional<DateParts> SplitDate(std::string_view stored) {
  // Every fixed index below relies on this length.
  if (stored.size() != 8) return std::nullopt;
  const char separator = stored[2];
  if ((separator != '-' && separator != '/') || stored[5] != separator) {
    return std::nullopt;
  }
  const int month = TwoDigits(stored, 0);
  const int day = TwoDigits(stored, 3);
  const int year = TwoDigits(stored, 6);
  // A -1 from TwoDigits fails here too. The month's range also keeps DaysIn's table index within
  // bounds.
  if (month < 1 || month > 12 || day < 1 || year < 0) return std::nullopt;
  return DateParts{month, day, year};
}

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int month, int year) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Each digit overwrites a fixed place in the pattern, so the year must be 0 to 9999 and the month
// and day at most two digits.
std::string IsoText(const CalendarDate& date) {
  std::string text = "0000-00-00";
  text[0] = static_cast<char>('0' + date.year / 1000);
  text[1] = static_cast<char>('0' + date.year / 100 % 10);
  text[2] = static_cast<char>('0' + date.year / 10 % 10);
  text[3] = static_cast<char>('0' + date.year % 10);
  text[5] = static_cast<char>('0' + date.month / 10);
  text[6] = static_cast<char>('0' + date.month % 10);
  text[8] = static_cast<char>('0' + date.day / 10);
  text[9] = static_cast<char>('0' + date.day % 10);
  return text;
}

// The day is checked against the chosen year: 02-29-00 is nullopt in 1900, not a leap year, but
// valid in 2000.
std::optional<std::string> Iso(const DateParts& parts, int year) {
  if (parts.day > DaysIn(parts.month, year)) return std::nullopt;
  return IsoText(CalendarDate{year, parts.month, parts.day});
}

int PosixCentury(int twoDigits) {
  return twoDigits >= 69 ? 1900 + twoDigits : 2000 + twoDigits;
}

// Every byte's UTF-8 form, at most three bytes.
struct Glyph {
  std::array<char, 3> bytes{};
  std::size_t length = 0;
};
using GlyphTable = std::array<Glyph, 256>;

const GlyphTable& Glyphs() {
  static const GlyphTable kTable = [] {
    GlyphTable glyphs;
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
      const std::string_view form =
          Cp437GlyphAsUtf8(static_cast<unsigned char>(byte));
      form.copy(glyphs[byte].bytes.data(), glyphs[byte].bytes.size());
      glyphs[byte].length = form.size();
    }
    return glyphs;
  }();
  return kTable;
}

// The latest year ending in `twoDigits` whose month and day of `parts`
// do not fall after `latest`.
int NotAfter(const DateParts& parts, const CalendarDate& latest) {
  // Steps back to the nearest year with these last digits: for latest 2003 and 85, 1918 % 100 =
  // 18, which gives 1985.
  int year =
      latest.year - ((latest.year - parts.twoDigitYear) % 100 + 100) % 100;
  // Only a birth in the latest year itself can still fall too late: with latest 2003-05-10,
  // 06-01-03 becomes 1903.
  if (year == latest.year &&
      (parts.month > latest.month ||
       (parts.month == latest.month && parts.day > latest.day))) {
    year -= 100;
  }
  return year;
}

}  // namespace

void AppendBoardText(std::string_view stored, std::string& out) {
  std::size_t first = 0;
  std::size_t end = stored.size();
  // NUL bytes are left out before the spaces are trimmed, so spaces that
  // only NULs kept apart from the end are trimmed too.
  auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (first < end && blank(stored[first])) ++first;
  while (end > first && blank(stored[end - 1])) --end;
  // An empty or wholly blank text appends nothing.
  if (first == end) return;
  // Runs of printable ASCII, most texts whole, are copied as they stand;
  // the other bytes through the table.
  const GlyphTable& glyphs = Glyphs();
  const char* from = stored.data() + first;
  const char* const last = stored.data() + end;
  while (from != last) {
    const char* run = from;
    // Skips eight bytes at a time while all are printable ASCII; the length test keeps the load
    // inside the text. A word with any other byte is left to the loop below, which finds the exact
    // place.
    while (last - run >= 8) {
      const ByteWord word = LoadByteWord(run);
      if ((AnyBelow(word, 0x20) | AnyAbove(word, 0x7E)) != 0) break;
      run += 8;
    }
    // One unsigned comparison tests both bounds: 0x20 gives 0 and 0x7E gives 0x5E, which pass,
    // while 0x7F gives 0x5F and 0x1F wraps to 0xFF, which stop the run.
    while (run != last && static_cast<unsigned char>(*run - 0x20) < 0x5F) {
      ++run;
    }
    out.append(from, run);
    if (run == last) break;
    const Glyph& glyph = glyphs[static_cast<unsigned char>(*run)];
    out.append(glyph.bytes.data(), glyph.length);
    from = run + 1;
  }
}

std::string BoardText(std::string_view stored) {
  std::string text;
  AppendBoardText(stored, text);
  return text;
}

std::optional<CalendarDate> LastOnDate(std::string_view stored) {
  const std::optional<DateParts> parts = SplitDate(stored);
  if (!parts) return std::nullopt;
  const int year = PosixCentury(parts->twoDigitYear);
  // Checked only now, since the month's length depends on the century just chosen.
  if (parts->day > DaysIn(parts->month, year)) return std::nullopt;
  return CalendarDate{year, parts->month, parts->day};
}

std::optional<std::string> LastOnIso(std::string_view stored) {
  const std::optional<CalendarDate> date = LastOnDate(stored);
  if (!date) return std::nullopt;
  return IsoText(*date);
}

std::optional<std::string> BirthDateIso(std::string_view stored,
                                        std::optional<CalendarDate> lastOn) {
  const std::optional<DateParts> parts = SplitDate(stored);
  if (!parts) return std::nullopt;
  const int year =
      lastOn ? NotAfter(*parts, *lastOn) : 1900 + parts->twoDigitYear;
  return Iso(*parts, year);
}

// Sets every field, so nothing of the previous record stays in a reused row. Texts are cleared
// first because AppendBoardText only adds to them.
void MakeExportRow(std::int64_t record, const UserRecord& user,
                   ExportRow& row) {
  row.record = record;
  row.name.clear();
  AppendBoardText(user.userName, row.name);
  // The name is split in its stored bytes, before conversion, and each part is then trimmed and
  // converted on its own.
  const NameParts parts = SplitUserName(user.userName);
  row.firstName.clear();
  AppendBoardText(parts.first, row.firstName);
  row.lastName.clear();
  AppendBoardText(parts.rest, row.lastName);
  row.address.clear();
  AppendBoardText(user.address, row.address);
  row.phone.clear();
  AppendBoardText(user.phone, row.phone);
  row.securityLevel = user.securityLevel;
  row.timesOn = user.timesOn;
  row.uploads = user.uploads;
  row.downloads = user.downloads;
  row.kUploaded = user.kUploaded;
  row.kDownloaded = user.kDownloaded;
  row.lastOn.clear();
  AppendBoardText(user.lastOn, row.lastOn);
  const std::optional<CalendarDate> lastOn = LastOnDate(user.lastOn);
  row.lastOnIso = lastOn ? std::optional(IsoText(*lastOn)) : std::nullopt;
  row.birthDate.clear();
  AppendBoardText(user.birthDate, row.birthDate);
  // When the last-on date was not valid, `lastOn` is empty and the birth year falls back to 1900 +
  // YY.
  row.birthDateIso = BirthDateIso(user.birthDate, lastOn);
}

}  // namespace rollcall
