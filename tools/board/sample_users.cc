/*
 * Turns a fixed table of forty invented callers into the record builders from which a small
 * demonstration board can be written. Each row of the table holds plain constants, and
 * SampleUsers() walks the rows from top to bottom, handing every field to the builder setter of
 * the same name. Nothing but the table is read, so each call gives the same records in the same
 * order. Row order is therefore the order of the result, and moving a row moves its user.
 */
#include "board/sample_users.h"

#include <cstdint>
#include <string_view>

namespace rollcall::board {

namespace {

// Rows fill these fields by position, so the order here must match the order of the values in
// kUsers. Neighbouring fields of one type, such as uploads and downloads, can be swapped without a
// complaint from the compiler, and a field inserted in the middle shifts the meaning of the values
// after it. A row that stops short still compiles, with its remaining fields empty or zero. The
// views point at string literals, which live as long as the program, so a row owns no memory.
struct SampleUser {
  // Bytes in code page 437, not UTF-8. A hex escape in a literal swallows every hex digit that
  // follows it: \x87 before an o ends where it should, but before a letter from a to f the literal
  // would have to be split in two.
  std::string_view userName;
  std::string_view address;
  std::string_view password;
  // May be empty, and does not identify a user: the two Wexley rows share 412-555-0110.
  std::string_view phone;
  std::string_view lastOn;  // up to 14 bytes; empty: zero bytes
  // Month, day and two-digit year, so 02-29-72 is a leap day.
  std::string_view birthDate;
  // The rows reach both ends of the 16-bit range, 32767 for Sysop and -32768 for Rex Grimsby.
  // Brace initialization rejects a constant that does not fit, so 32768 would fail to compile
  // rather than wrap.
  std::int16_t securityLevel;
  std::int32_t uploads;
  std::int32_t downloads;
  std::int32_t kUploaded;
  // The lowest value is written -2147483647 - 1 in the table because the minus sign is applied
  // after the literal is read, and 2147483648 alone does not fit in 32 signed bits.
  std::int32_t kDownloaded;
  // 9999 and 10000 both occur, the step from four digits to five, as does the field's maximum,
  // 32767.
  std::int16_t timesOn;
};

// Everyone here is made up, and every telephone number is a 555-01xx one,
// the numbers kept for fiction.
constexpr SampleUser kUsers[] = {
    {"Sysop", "The Back Room, 2 Mill Lane", "gatekeeper", "410-555-0101",
     "11-30-94", "05-17-58", 32767, 412, 1290, 18844, 60321, 9999},
    {"Orrin Vale", "8 Copper Street, Ashgrove", "redfern", "413-555-0110",
     "11-28-94", "09-03-66", 50, 27, 180, 1210, 7733, 311},
    {"ann lee", "31 Harrow Close, Dunmere", "kite", "410-555-0118", "11-29-94",
     "02-11-71", 20, 3, 41, 96, 1802, 57},
    // Code page 437, as the board stores it: \x87 is c with a cedilla.
    {"Fran\x87ois Vey", "Rose Cottage, Brindle Hill", "tv1975", "411-555-0164",
     "11-21-94", "06-14-75", 30, 12, 88, 604, 3911, 140},
    {"NIGHTOWL", "PO Box 77, Saltmarsh", "hoothoot", "414-555-0100", "11-30-94",
     "10-31-77", 30, 140, 96, 8820, 5102, 826},
    // Leading spaces, kept in the record as the board's editor left them.
    {"  Marisol Quennick", "19 Wicker Row, Tallow Bay", "q", "417-555-0180",
     "10-02-94", "12-24-69", 30, 0, 12, 0, 540, 14},
    {"Tobias Fenwright   ", "Flat 3, 70 Glass Street", "fenwright",
     "412-555-0121", "11-15-94", "03-30-62", 30, 5, 61, 250, 2730, 96},
    {"Ida  Marchbank", "The Old Forge, Kelling", "anvil", "418-555-0123",
     "09-09-94", "08-08-48", 20, 1, 9, 22, 388, 11},
    {"Mary Ellen Tibbett", "44 Lantern Walk, Oxley", "marmalade",
     "416-555-0150", "11-26-94", "01-19-80", 30, 9, 120, 415, 6120, 203},
    // 30 bytes: the whole name area.
    {"Bartholomew Quintessa Ravenell", "12 Bishops Yard, Carrow", "raven",
     "415-555-0130", "11-02-94", "04-04-59", 50, 66, 210, 3300, 9800, 475},
    // 29 bytes.
    {"Evangeline Hargreave-Tolliver", "Hargreave House, Penwith", "tolliver",
     "419-555-0129", "10-18-94", "11-11-64", 30, 2, 35, 70, 1600, 44},
    {"Quasarkid", "Top Floor, 9 Orbit Lane", "warpdrive9", "413-555-0177",
     "11-30-94", "07-20-79", 30, 318, 602, 24710, 41022, 1288},
    {"Petra Holm", "5 Ferry Steps, Saltmarsh", "lighthouse", "411-555-0142",
     "11-24-94", "02-29-72", 30, 14, 77, 890, 4430, 162},
    // Another caller of the same name who typed it in lower case.
    {"petra holm", "27 Quay Road, Brackwater", "holm2", "411-555-0143",
     "11-10-94", "09-15-81", 20, 0, 3, 0, 140, 4},
    {"Agnes Wexley", "The Laurels, Wexley End", "laurel", "412-555-0110",
     "11-27-94", "03-03-45", 30, 8, 30, 380, 1220, 88},
    {"Bram Wexley", "The Laurels, Wexley End", "bramble", "412-555-0110",
     "11-25-94", "12-12-73", 30, 21, 64, 1480, 3350, 130},
    // Locked out.
    {"Rex Grimsby", "Unknown", "nopenope", "", "06-06-93", "01-01-70", -32768,
     0, 2200, 0, -2147483647 - 1, 3},
    {"Cyrus Pembleton", "3 Chandlers Row, Oxley", "clockwork", "414-555-0101",
     "11-30-94", "05-05-55", 100, 1022, 3150, 80210, 210055, 10000},
    {"Hazel Dunmore", "Dunmore Farm, Kelling", "haystack", "418-555-0100",
     "11-29-94", "06-21-68", 100, 2147483647, 2147483647, 2147483647,
     2147483647, 32767},
    {"Lucan Brightwater", "1 Weir Cottages, Tallow Bay", "weir", "417-555-0134",
     "11-19-94", "10-10-60", 50, 5120, 4096, 1234567890, 987654321, 2048},
    // A new user who has never called: both dates are zero bytes.
    {"Winifred Oakes", "16 Acorn Lane, Ashgrove", "acorn", "413-555-0180", "",
     "", 10, 0, 0, 0, 0, 0},
    // 30 bytes: the whole address area.
    {"Jasper Quill", "1187 Old Quarry Road, Fernhill", "inkwell",
     "415-555-0187", "11-22-94", "07-07-67", 30, 40, 52, 2100, 2600, 190},
    // The longest password, 14 bytes.
    {"Dorian Sallow", "Willow Bank, Carrow", "moonlitharbour", "419-555-0103",
     "11-08-94", "08-31-74", 30, 6, 18, 300, 910, 37},
    {"Felicity Marsh", "2 Reed Street, Brackwater", "", "416-555-0122",
     "11-23-94", "04-22-83", 20, 0, 7, 0, 350, 9},
    {"Gus Abernathy-Rowe", "The Signal Box, Kelling", "semaphore",
     "418-555-0147", "11-30-94", "02-02-52", 50, 77, 150, 3850, 7500, 640},
    {"Nell Tarrant", "Tarrant Mill, Dunmere", "millwheel", "410-555-0181",
     "11-17-94", "05-30-78", 30, 3, 45, 150, 2240, 58},
    {"Silas Crane", "Crane Wharf, Saltmarsh", "hoist", "414-555-0131",
     "11-12-94", "09-27-63", 30, 11, 26, 540, 1310, 71},
    // Date and time of the last call; only the date is used.
    {"Opal Whitlow", "7 Glass Street, Oxley", "gemstone", "412-555-0170",
     "11-29-9418:42", "03-17-86", 20, 1, 13, 45, 640, 19},
    {"Edmund Farrow", "Farrow End, Penwith", "furrow", "", "10-30-94",
     "11-05-57", 30, 19, 58, 950, 2880, 120},
    {"Ulric Stenhouse", "Stenhouse Lodge, Carrow", "granite", "415-555-0164",
     "11-14-94", "12-01-61", 50, 204, 330, 10200, 16480, 902},
    {"Veronique Lastarria", "22 Vine Terrace, Fernhill", "vintage",
     "419-555-0151", "11-20-94", "06-09-70", 30, 17, 44, 820, 2150, 112},
    {"Wendell Pike", "Pike Pool House, Brackwater", "angler", "416-555-0193",
     "11-26-94", "01-25-50", 30, 0, 29, 0, 1420, 66},
    {"Ximena Corral", "4 Stable Mews, Wexley End", "palomino", "412-555-0135",
     "11-18-94", "10-14-76", 30, 24, 37, 1180, 1830, 93},
    {"Yusuf Kettleby", "Kettleby Stores, Tallow Bay", "teapot", "417-555-0186",
     "11-28-94", "08-19-65", 50, 93, 140, 4620, 6900, 377},
    {"Zora Penhallow", "Penhallow Point, Penwith", "xyzzy", "419-555-0172",
     "11-01-94", "05-12-82", 20, 2, 6, 95, 280, 12},
    // Keys that differ in their first names only.
    {"Ambrose Tilling", "9 Harrow Close, Dunmere", "ab", "410-555-0139",
     "11-16-94", "02-14-54", 30, 10, 31, 480, 1500, 77},
    {"Beatrix Tilling", "9 Harrow Close, Dunmere", "bt", "410-555-0139",
     "11-30-94", "07-30-56", 30, 13, 26, 640, 1290, 81},
    {"Clement Ashdown", "Ashdown Rectory, Ashgrove", "vestry", "413-555-0120",
     "11-13-94", "11-23-49", 30, 4, 50, 200, 2470, 104},
    {"Daphne Rookwood", "Rookwood Hall, Kelling", "rookery", "418-555-0158",
     "11-27-94", "04-01-84", 20, 0, 15, 0, 760, 21},
    {"Elias Thornbury", "The Lock Keeper's, Carrow", "lockgate", "415-555-0196",
     "11-25-94", "06-26-71", 30, 31, 72, 1530, 3580, 158},
};

}  // namespace

std::vector<RecordBuilder> SampleUsers() {
  std::vector<RecordBuilder> records;
  for (const SampleUser& user : kUsers) {
    // Setters are called by name, so their order need not follow the struct, but a field added to
    // SampleUser has no effect until it is passed on here too.
    records.push_back(RecordBuilder()
                          .userName(user.userName)
                          .address(user.address)
                          .password(user.password)
                          .phone(user.phone)
                          .lastOn(user.lastOn)
                          .birthDate(user.birthDate)
                          .securityLevel(user.securityLevel)
                          .uploads(user.uploads)
                          .downloads(user.downloads)
                          .kUploaded(user.kUploaded)
                          .kDownloaded(user.kDownloaded)
                          .timesOn(user.timesOn));
  }
  return records;
}

}  // namespace rollcall::board
