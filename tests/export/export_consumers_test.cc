// The real program's output read back by other programs: Python's csv,
// json and sqlite3 modules (tests/export/check_export.py, which decodes the
// user file on its own), jq and the sqlite3 command, on the sample board and
// on a board with every byte value in every text field; the README's
// recipes run as they are written.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/sample_users.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

namespace fs = std::filesystem;
using board::RecordBuilder;
using testing::ProcessResult;
using testing::ScopedTempDir;

// A shell command run in `dir`; its output is standard output and error.
ProcessResult Shell(const fs::path& dir, const std::string& command) {
  testing::ProcessOptions options;
  const std::string path = fs::path(EXPORT_BINARY).parent_path().string() +
                           ":" + (getenv("PATH") ? getenv("PATH") : "");
  options.environment = {{"PATH", path}};
  return testing::RunShell(dir, command, options);
}

// The consumers are the test: a missing one fails, saying what to install.
void RequireTools() {
  for (const char* tool : {"python3", "jq", "sqlite3"}) {
    ProcessResult found =
        Shell(".", std::string("command -v ") + tool + " >/dev/null");
    ASSERT_EQ(found.exitStatus, 0)
        << tool << " is missing: apt-get install python3 jq sqlite3";
  }
}

// Every byte value in every text field: record r holds bytes 8r to 8r + 7
// in each, and the last record is a known user. Times on is the record
// number, so the listing's entries can be told apart.
std::vector<RecordBuilder> EveryByteUsers() {
  // The 32 records of 8 bytes cover 0 to 255: the last one has r = 31 and ends with 31 * 8 + 7 =
  // 255. Appending one char at a time keeps the zero byte in record 0, where a C string would end.
  std::vector<RecordBuilder> users;
  for (int r = 0; r < 32; ++r) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(r * 8 + i);
    // The passwords run from Pw1000xq to Pw1031xq, so the one pattern "Pw10" finds any of them
    // that leaks into an export. The letters A and Z give both parts of the name a plain first
    // character whatever bytes follow.
    users.push_back(RecordBuilder()
                        .userName("A" + bytes + " Z" + bytes)
                        .address(bytes + bytes)
                        .phone(bytes)
                        .password("Pw" + std::to_string(1000 + r) + "xq")
                        .lastOn(bytes)
                        .birthDate(bytes)
                        .securityLevel(static_cast<std::int16_t>(r * 10))
                        .timesOn(static_cast<std::int16_t>(r + 1)));
  }
  // The known user is picked out by times on 33, one past the 32 generated records. Its name holds
  // byte 0x87, which must come out as the UTF-8 pair C3 A7. 06-30-91 is a real day, while 02-30-70
  // is not and so can have no ISO form.
  users.push_back(RecordBuilder()
                      .userName("Fran\x87ois Dupont")
                      .address("1 rue de la Gare")
                      .phone("555-0100")
                      .password("Cr\x82pe-Suzette")
                      .lastOn("06-30-91")
                      .birthDate("02-30-70")
                      .securityLevel(100)
                      .timesOn(33));
  return users;
}

// Birth dates around their user's last call: before it, on it and after
// it in the same year, at the ends of the centuries, on a 29 February and
// beside a last-on date that is not a date. Times on numbers the users.
std::vector<RecordBuilder> DateUsers() {
  const char* const dates[][2] = {
      {"01-13-26", "10-13-26"}, {"01-13-26", "01-13-26"},
      {"01-13-26", "01-12-26"}, {"01-13-26", "01-14-26"},
      {"06/30/91", "12/31/91"}, {"12-31-68", "12-31-68"},
      {"01-01-69", "01-02-69"}, {"03-01-04", "02-29-04"},
      {"02-28-04", "02-29-04"}, {"02-29-01", "02-29-04"},
      {"        ", "07-04-76"}, {"06-30-91", "02-29-00"},
  };
  std::vector<RecordBuilder> users;
  std::int16_t times = 1;
  for (const auto& [lastOn, birth] : dates) {
    users.push_back(RecordBuilder()
                        .userName("User " + std::to_string(times))
                        .password("Pw" + std::to_string(5000 + times) + "zq")
                        .lastOn(lastOn)
                        .birthDate(birth)
                        .timesOn(times));
    ++times;
  }
  return users;
}

// 2000 users whose names repeat every 97 records: the listing's passes
// leave equal keys out of record order, and up to the listing's limit the
// export keeps the listing's order exactly. Times on numbers the users.
std::vector<RecordBuilder> RepeatedNameUsers() {
  std::vector<RecordBuilder> users;
  for (int r = 0; r < 2000; ++r) {
    users.push_back(RecordBuilder()
                        .userName("Al Name" + std::to_string(r % 97))
                        .password("Pw" + std::to_string(10000 + r) + "zq")
                        .timesOn(static_cast<std::int16_t>(r + 1)));
  }
  return users;
}

// The name becomes part of the test's name, so it must be made of letters and digits. The users
// are given as a function, so the records are built when the test runs and not when it is
// registered.
struct Board {
  const char* name;
  std::vector<RecordBuilder> (*users)();
};

// Shown by its name: GoogleTest would print the object's bytes, a function
// pointer among them, and the test's listed name would change every run.
void PrintTo(const Board& board, std::ostream* out) { *out << board.name; }

class ExportConsumersTest : public ::testing::TestWithParam<Board> {};

TEST_P(ExportConsumersTest, EveryFormatReadsBackAsTheUserFileHoldsIt) {
  RequireTools();
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", GetParam().users());
  // The listing program runs on a copy, so that whatever it does to its board cannot disturb the
  // one being exported or the comparison with the bytes taken here.
  fs::copy(dir / "board", dir / "listed", fs::copy_options::recursive);
  const std::string before = board::ReadFile(dir / "board/users/PXUSERS.DAT") +
                             board::ReadFile(dir / "board/pxsysdat.sys");

  ProcessResult listed =
      Shell(dir / "listed", std::string(ROLLCALL_BINARY) + " /F:L.LST");
  ASSERT_EQ(listed.exitStatus, 0) << listed.output;
  // Between them the four runs cover short and long options, both orders, a named output file and
  // redirected standard output. In the redirected run the captured output is standard error alone,
  // so the check for empty output holds there too.
  for (const char* command :
       {"rollcall-export -b board -o name.csv",
        "rollcall-export --board=board --order record > record.csv",
        "rollcall-export -b board -f jsonl -o users.jsonl",
        "rollcall-export -b board -f sqlite -o users.db"}) {
    ProcessResult run = Shell(dir.path(), command);
    ASSERT_EQ(run.exitStatus, 0) << command << "\n" << run.output;
    EXPECT_EQ(run.output, "") << command;
  }
  // The checker takes its six files by position: the user file, the listing, then the four exports
  // in the order they were made.
  ProcessResult checked =
      Shell(dir.path(), std::string("python3 ") + EXPORT_CHECKER +
                            " board/users/PXUSERS.DAT listed/L.LST name.csv"
                            " record.csv users.jsonl users.db");
  EXPECT_EQ(checked.exitStatus, 0) << checked.output;

  // jq and the sqlite3 command agree on the count and the types.
  const std::string count = std::to_string(GetParam().users().size()) + "\n";
  // With -s jq gathers the lines into one array, whose length is the number of records.
  EXPECT_EQ(Shell(dir.path(), "jq -s length users.jsonl").output, count);
  // With -e jq exits with 4 when the filter yields nothing. Here that means no record had a
  // security level of another type than number.
  EXPECT_EQ(Shell(dir.path(),
                  "jq -e 'select(.security_level|type != "
                  "\"number\")' users.jsonl")
                .exitStatus,
            4);
  EXPECT_EQ(Shell(dir.path(),
                  "sqlite3 users.db 'SELECT count(*) FROM users "
                  "WHERE typeof(record) = \"integer\"'")
                .output,
            count);
  EXPECT_EQ(Shell(dir.path(), "sqlite3 users.db 'PRAGMA user_version'").output,
            "1\n");
  EXPECT_EQ(board::ReadFile(dir / "board/users/PXUSERS.DAT") +
                board::ReadFile(dir / "board/pxsysdat.sys"),
            before);
  // The user file must be the only entry in its folder, so a lock or temporary file left beside it
  // shows up here.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "board/users"),
                          fs::directory_iterator()),
            1);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ExportConsumersTest,
    ::testing::Values(Board{"Sample", board::SampleUsers},
                      Board{"EveryByte", EveryByteUsers},
                      Board{"Dates", DateUsers},
                      Board{"RepeatedNames", RepeatedNameUsers}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ExportKnownUserTest, AccentsDatesAndNoPassword) {
  RequireTools();
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", EveryByteUsers());
  // The tostring step matters because join turns a null into nothing: the birth date without an
  // ISO form has to appear as "null". The has test shows that the password key itself is absent,
  // not just empty.
  ProcessResult known = Shell(
      dir.path(),
      "rollcall-export -b board -f jsonl | jq -r 'select(.times_on == 33) | "
      "[.first_name, .last_name, .last_on_iso, .birth_date, "
      ".birth_date_iso, has(\"password\")] | map(tostring) | join(\"|\")'");
  EXPECT_EQ(known.output,
            "Fran\xC3\xA7ois|Dupont|1991-06-30|02-30-70|null|false\n");
  // grep -c prints 0 but exits with 1 when no line matches, so the printed count is compared and
  // not the exit status.
  ProcessResult csv =
      Shell(dir.path(), "rollcall-export -b board | grep -c 'Suzette\\|Pw10'");
  EXPECT_EQ(csv.output, "0\n");
}

TEST(ExportKnownUserTest, TenThousandAndFiveRecordsAreAllExported) {
  RequireTools();
  ScopedTempDir dir;
  std::vector<RecordBuilder> users;
  for (int i = 0; i < 10005; ++i) {
    users.push_back(RecordBuilder().userName("U" + std::to_string(i) + " X"));
  }
  board::WriteBoard(dir / "board", users);
  EXPECT_EQ(Shell(dir.path(),
                  "rollcall-export -b board -f sqlite -o u.db && "
                  "sqlite3 u.db 'SELECT count(*), max(record), "
                  "max(listing_order) FROM users'")
                .output,
            "10005|10005|10005\n");
  // The rows are counted by a CSV parser because a quoted field may hold a line break. DictReader
  // takes the header as field names, so it is not counted.
  EXPECT_EQ(Shell(dir.path(),
                  "rollcall-export -b board --order record | "
                  "python3 -c 'import csv,sys; print(len(list("
                  "csv.DictReader(sys.stdin))))'")
                .output,
            "10005\n");
}

// In file order the database still gives each row its place in the
// listing: 1 to N, each once, as the name-order export numbers its rows.
TEST(ExportKnownUserTest, ARecordOrderDatabaseKeepsEachRowsPlaceInTheListing) {
  RequireTools();
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", EveryByteUsers());
  const std::string count = std::to_string(EveryByteUsers().size());
  ASSERT_EQ(Shell(dir.path(),
                  "rollcall-export -b board -f sqlite --order record -o "
                  "record.db && "
                  "rollcall-export -b board -f sqlite -o name.db")
                .exitStatus,
            0);
  const std::string places =
      "SELECT count(DISTINCT listing_order), min(listing_order), "
      "max(listing_order) FROM users";
  EXPECT_EQ(Shell(dir.path(), "sqlite3 record.db '" + places + "'").output,
            count + "|1|" + count + "\n");
  // Each row's place is the one the name-order export gives it, and the
  // board is one where that is not its place in the file.
  EXPECT_EQ(Shell(dir.path(),
                  "sqlite3 record.db 'SELECT group_concat(record) FROM "
                  "(SELECT record FROM users ORDER BY listing_order)'")
                .output,
            Shell(dir.path(),
                  "rollcall-export -b board | python3 -c 'import csv, sys; "
                  "print(\",\".join(r[0] for r in "
                  "list(csv.reader(sys.stdin))[1:]))'")
                .output);
  EXPECT_NE(Shell(dir.path(),
                  "sqlite3 record.db 'SELECT count(*) FROM users "
                  "WHERE record <> listing_order'")
                .output,
            "0\n");
  // The listing order is a unique key: a second row at a place is refused.
  for (const char* db : {"record.db", "name.db"}) {
    SCOPED_TRACE(db);
    ProcessResult twice =
        Shell(dir.path(), std::string("sqlite3 ") + db +
                              " 'CREATE TEMP TABLE row AS SELECT * FROM users"
                              " WHERE listing_order = 1; UPDATE row SET"
                              " record = 9999; INSERT INTO users SELECT *"
                              " FROM row' 2>&1");
    EXPECT_NE(twice.exitStatus, 0);
    EXPECT_NE(
        twice.output.find("UNIQUE constraint failed: users.listing_order"),
        std::string::npos)
        << twice.output;
  }
}

TEST(ExportSpreadsheetTest, FormulasAreTextAndAByteOrderMarkComesFirst) {
  RequireTools();
  ScopedTempDir dir;
  board::WriteBoard(dir / "board",
                    {RecordBuilder().userName("=HYPERLINK(1,2) Evil"),
                     RecordBuilder().userName("@SUM Plain").address("-1")});
  // Decoding as plain utf-8 leaves the byte order mark on the first header cell, where repr makes
  // it visible. Record order puts the two users in rows 1 and 2 as written above.
  ProcessResult run = Shell(
      dir.path(),
      "rollcall-export -b board --order record --spreadsheet | python3 -c '"
      "import csv,sys; r = list(csv.reader(open(0, encoding=\"utf-8\", "
      "newline=\"\"))); print(repr(r[0][0]), r[1][1], r[1][2], r[2][1], "
      "r[2][4])'");
  // An apostrophe stands before a cell that begins with =, @ or -, in the full name, the first
  // name and the address alike.
  EXPECT_EQ(run.output,
            "'\\ufeffrecord' '=HYPERLINK(1,2) Evil '=HYPERLINK(1,2) "
            "'@SUM Plain '-1\n");
  // A byte order mark would take up these three bytes, so "rec" from the header shows that the
  // plain export has none.
  EXPECT_EQ(Shell(dir.path(), "rollcall-export -b board | head -c 3").output,
            "rec");
}

// The section "Exporting the users" of README.md: every ```sh block in it,
// run as written in a folder that holds the sample board as board/.
std::vector<std::string> ReadmeRecipes() {
  std::ifstream readme(README_FILE);
  std::vector<std::string> blocks;
  std::string line;
  bool inSection = false;
  bool inBlock = false;
  while (std::getline(readme, line)) {
    // Any second-level heading sets the flag anew, so the next one ends the section. A "### "
    // heading does not match, as its third character is no space, and stays inside.
    if (line.starts_with("## ")) inSection = line == "## Exporting the users";
    if (!inSection) continue;
    if (!inBlock && line == "```sh") {
      inBlock = true;
      blocks.emplace_back();
    } else if (inBlock && line == "```") {
      inBlock = false;
    } else if (inBlock) {
      blocks.back() += line + "\n";
    }
  }
  return blocks;
}

TEST(ExportReadmeTest, TheRecipesRunAsWritten) {
  RequireTools();
  const std::vector<std::string> recipes = ReadmeRecipes();
  // Without this check a renamed heading or an unreadable README would give an empty list, and the
  // loop below would pass having run nothing.
  ASSERT_GE(recipes.size(), 3u) << "README.md: no recipes found";
  ScopedTempDir dir;
  board::WriteBoard(dir / "board", board::SampleUsers());
  for (const std::string& recipe : recipes) {
    // With set -e a recipe stops at its first failing command; otherwise the shell would report
    // only the last one's status. The recipes share one folder, so a later one can use files an
    // earlier one made.
    ProcessResult run = Shell(dir.path(), "set -e\n" + recipe);
    EXPECT_EQ(run.exitStatus, 0) << recipe << run.output;
    EXPECT_NE(run.output, "") << recipe;
  }
}

}  // namespace
}  // namespace rollcall
