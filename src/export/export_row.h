#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "userdata/user_record.h"

namespace rollcall {

// One user as the export writes it: texts in UTF-8, numbers as numbers,
// the stored dates beside their calendar form. There is no password here,
// in any form.
struct ExportRow {
  std::int64_t record = 0;  // 1 to N, the file's order
  std::string name;
  std::string firstName;
  std::string lastName;
  std::string address;
  std::string phone;
  std::int32_t securityLevel = 0;
  std::int32_t timesOn = 0;
  std::int32_t uploads = 0;
  std::int32_t downloads = 0;
  std::int32_t kUploaded = 0;
  std::int32_t kDownloaded = 0;
  std::string lastOn;
  std::optional<std::string> lastOnIso;
  std::string birthDate;
  std::optional<std::string> birthDateIso;
};

// The column names, in the order of every format.
inline constexpr std::string_view kExportColumns[] = {
    "record",  "name",        "first_name",     "last_name",
    "address", "phone",       "security_level", "times_on",
    "uploads", "downloads",   "k_uploaded",     "k_downloaded",
    "last_on", "last_on_iso", "birth_date",     "birth_date_iso"};

// A stored text for other programs: NUL bytes left out, then leading and
// trailing spaces removed, and every byte as its code page 437 character in
// UTF-8, the control bytes as their graphics. Appended to `out`.
void AppendBoardText(std::string_view stored, std::string& out);
std::string BoardText(std::string_view stored);

// A day of the calendar.
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// A stored MM-DD-YY or MM/DD/YY last-on date, its century by the POSIX %y
// rule (69 to 99 are 1969 to 1999, 00 to 68 are 2000 to 2068); nullopt
// when the 8 bytes are not a real calendar date in that form.
std::optional<CalendarDate> LastOnDate(std::string_view stored);

// The last-on date as YYYY-MM-DD (POSIX %y century).
std::optional<std::string> LastOnIso(std::string_view stored);

// The birth date as YYYY-MM-DD: the latest date with its month, day and
// two year digits that is not after `lastOn` (no one is born after their
// last call), or in 1900 + YY when there is no last-on date.
std::optional<std::string> BirthDateIso(std::string_view stored,
                                        std::optional<CalendarDate> lastOn);

// Fills `row` from record number `record` (reusing its storage).
void MakeExportRow(std::int64_t record, const UserRecord& user, ExportRow& row);

}  // namespace rollcall
