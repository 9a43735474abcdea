// The column choice of every format: the lists --columns takes and refuses,
// the columns --public keeps, and rows written with a choice of columns in
// CSV, JSON Lines and the web page (whose texts are escaped as markup).

#include "export/export_columns.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "board/board_builder.h"
#include "export/export_options.h"
#include "export/html_writer.h"
#include "export/sqlite_writer.h"
#include "export/text_writers.h"
#include "support/memory_sink.h"
#include "support/temp_dir.h"

namespace rollcall {
namespace {

// Joins the names with commas in list order, so one string comparison checks both the choice and
// the order. An empty choice gives an empty string, which is what the table below expects for a
// refused list.
std::string Names(const ExportColumns& columns) {
  std::string names;
  for (ExportColumn column : columns) {
    if (!names.empty()) names += ",";
    names += ColumnName(column);
  }
  return names;
}

// Each list is matched byte for byte: a capital letter, a trailing space or a stray comma refuses
// the whole list, and no columns from its good part are kept.
TEST(ExportColumnsTest, ListsAreTakenInTheirOrderOrRefusedWithTheValidNames) {
  const struct {
    const char* list;
    const char* columns;  // empty when refused
    const char* error;    // the start of the message
  } cases[] = {
      {"name", "name", ""},
      {"last_on_iso,name,record", "last_on_iso,name,record", ""},
      {"birth_date_iso,birth_date,last_on_iso,last_on,k_downloaded",
       "birth_date_iso,birth_date,last_on_iso,last_on,k_downloaded", ""},
      {"password", "", "unknown column 'password' (the columns: record, "},
      {"Name", "", "unknown column 'Name'"},
      {"name,", "", "an empty column name in 'name,'"},
      {"", "", "an empty column name in ''"},
      {",name", "", "an empty column name"},
      {"name,record,name", "", "the column 'name' given twice"},
      {"name ,record", "", "unknown column 'name '"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const ParsedColumns parsed = ParseExportColumns(c.list);
    EXPECT_EQ(Names(parsed.columns), c.columns);
    EXPECT_TRUE(parsed.error.starts_with(c.error)) << parsed.error;
    // Every message starts with an empty string, so the prefix check alone would let an accepted
    // list carry an error. This line ties the two: an error exactly where the table has one.
    EXPECT_EQ(parsed.error.empty(), std::string(c.error).empty());
  }
  EXPECT_NE(ParseExportColumns("x").error.find("birth_date, birth_date_iso)"),
            std::string::npos);
}

TEST(ExportColumnsTest, PublicLeavesOutTheAddressThePhoneAndTheBirthDate) {
  EXPECT_EQ(Names(PublicExportColumns()),
            "record,name,first_name,last_name,security_level,times_on,"
            "uploads,downloads,k_uploaded,k_downloaded,last_on,last_on_iso");
  EXPECT_EQ(Names(AllExportColumns()).size(),
            std::string("record,name,first_name,last_name,address,phone,"
                        "security_level,times_on,uploads,downloads,"
                        "k_uploaded,k_downloaded,last_on,last_on_iso,"
                        "birth_date,birth_date_iso")
                .size());
  const auto parse = [](std::vector<std::string> words) {
    return ParseExportOptions(words);
  };
  // Alone, --public sets the choice itself. With --columns, the given list stands in its own order
  // as long as it holds no private column; one that does is an error, not a column silently
  // dropped.
  EXPECT_EQ(Names(parse({"--public"}).options.columns),
            Names(PublicExportColumns()));
  EXPECT_EQ(
      Names(parse({"--public", "--columns", "last_on,name"}).options.columns),
      "last_on,name");
  EXPECT_EQ(parse({"--columns", "address", "--public"}).error,
            "--public leaves out the column 'address' (address, phone, "
            "birth_date and birth_date_iso)");
  EXPECT_EQ(parse({"-f", "xlsx"}).error,
            "the xlsx format needs an output file (--output FILE), never "
            "standard output");
  // "-" names standard output, so it is refused with the same message as no output file at all.
  EXPECT_EQ(parse({"-f", "xlsx", "-o", "-"}).error,
            parse({"-f", "xlsx"}).error);
  EXPECT_EQ(parse({"-f", "html"}).error, "");
}

// The name holds markup, an ampersand and quotes, so each format has to escape it in its own way.
// The phone keeps its leading zeros only if it is handled as text. The last-on date has month 13
// and no ISO form is set for it, so that column shows how a missing value is written.
ExportRow Row() {
  ExportRow row;
  row.record = 7;
  row.name = "<b>Ann</b> & \"Co\"";
  row.lastName = "& \"Co\"";
  row.phone = "0012";
  row.securityLevel = -5;
  row.lastOn = "13-45-99";
  row.birthDate = "06-30-91";
  row.birthDateIso = "1991-06-30";
  return row;
}

// Leaves out the record number, and takes one form of each date without the other: the ISO form of
// last on, the stored form of the birth date.
const ExportColumns kChosen = {
    ExportColumn::kPhone, ExportColumn::kLastOnIso, ExportColumn::kName,
    ExportColumn::kSecurityLevel, ExportColumn::kBirthDate};

TEST(ExportColumnsTest, CsvAndJsonLinesWriteTheChosenColumnsInTheirOrder) {
  testing::MemorySink csv;
  CsvWriter csvWriter(csv, false, kChosen);
  csvWriter.writeRow(Row(), 1);
  csvWriter.finish();
  // The missing ISO date is the empty field between two commas after 0012. The name is quoted
  // because it contains quotes, and each inner quote is doubled.
  EXPECT_EQ(csv.bytes,
            "phone,last_on_iso,name,security_level,birth_date\r\n"
            "0012,,\"<b>Ann</b> & \"\"Co\"\"\",-5,06-30-91\r\n");
  testing::MemorySink json;
  JsonLinesWriter jsonWriter(json, kChosen);
  jsonWriter.writeRow(Row(), 1);
  jsonWriter.finish();
  // Here the missing date is null, the phone stays a string and the security level is a bare
  // number.
  EXPECT_EQ(
      json.bytes,
      "{\"phone\":\"0012\",\"last_on_iso\":null,\"name\":\"<b>Ann</b> & "
      "\\\"Co\\\"\",\"security_level\":-5,\"birth_date\":\"06-30-91\"}\n");
}

// One text of a query's rows: columns joined by '|', rows by ';'.
std::string Query(const std::string& path, const std::string& statement) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  std::string text;
  // SQLite calls back once per row through a plain function pointer, so the lambda can capture
  // nothing and reaches the text through the void pointer. Returning anything but 0 would stop the
  // query.
  sqlite3_exec(
      db, statement.c_str(),
      [](void* out, int count, char** values, char**) {
        auto& rows = *static_cast<std::string*>(out);
        if (!rows.empty()) rows += ";";
        for (int i = 0; i < count; ++i) {
          // SQL NULL arrives as a null pointer, from which no string may be built; the word NULL
          // also keeps it apart from empty text.
          rows += std::string(i == 0 ? "" : "|") +
                  (values[i] != nullptr ? values[i] : "NULL");
        }
        return 0;
      },
      &text, nullptr);
  sqlite3_close(db);
  return text;
}

TEST(ExportColumnsTest, TheDatabaseKeepsItsKeysAndIndexesWhatIsThere) {
  testing::ScopedTempDir dir;
  const std::string path = (dir / "users.db").string();
  board::WriteFile(path, "");
  {
    // The block destroys the writer before the queries open the file.
    SqliteWriter writer(path, "users.db", kChosen);
    writer.writeRow(Row(), 4);
    writer.finish();
  }
  // The record comes first and the listing order last, though the choice names neither; the chosen
  // columns keep their order between them.
  EXPECT_EQ(Query(path, "SELECT name FROM pragma_table_info('users')"),
            "record;phone;last_on_iso;name;security_level;birth_date;"
            "listing_order");
  // The 7 is the row's own record number, the 4 the place passed to writeRow.
  EXPECT_EQ(Query(path,
                  "SELECT record, phone, last_on_iso, security_level, "
                  "listing_order FROM users"),
            "7|0012|NULL|-5|4");
  // With no last name chosen there is no index on names.
  EXPECT_EQ(Query(path,
                  "SELECT name FROM sqlite_master WHERE type = 'index' "
                  "ORDER BY name"),
            "users_last_on;users_listing_order");
  {
    board::WriteFile(path, "");
    // The record is named second here, yet the table still has it first and only once. With the
    // last name present, the index users_name appears.
    SqliteWriter writer(path, "users.db",
                        {ExportColumn::kLastName, ExportColumn::kRecord,
                         ExportColumn::kLastOnIso});
    writer.writeRow(Row(), 1);
    writer.finish();
  }
  EXPECT_EQ(Query(path, "SELECT name FROM pragma_table_info('users')"),
            "record;last_name;last_on_iso;listing_order");
  EXPECT_EQ(Query(path,
                  "SELECT sql FROM sqlite_master WHERE type = 'index' "
                  "ORDER BY name"),
            "CREATE INDEX users_last_on ON users (last_on_iso);"
            "CREATE UNIQUE INDEX users_listing_order ON users "
            "(listing_order);CREATE INDEX users_name ON users (last_name)");
}

TEST(ExportColumnsTest, TheWebPageEscapesEveryTextAndKeysStoredDates) {
  testing::MemorySink page;
  HtmlWriter writer(page, kChosen, ExportOrder::kName);
  writer.writeRow(Row(), 3);
  writer.finish();
  const std::string& html = page.bytes;
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
  // The place 3 goes into data-o and the missing date is an empty cell. The birth date shows its
  // stored text, while data-k carries the ISO form from the row, although that column was not
  // chosen.
  EXPECT_NE(html.find("<tr data-o=\"3\"><td>0012<td><td>&lt;b&gt;Ann&lt;/b&gt; "
                      "&amp; &quot;Co&quot;<td>-5<td data-k=\"1991-06-30\">"
                      "06-30-91</tr>\n"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("<b>Ann"), std::string::npos);
  for (const char* header :
       {"<th scope=\"col\" data-column=\"phone\" data-type=\"text\">phone</th>",
        "data-column=\"last_on_iso\" data-type=\"date\"",
        "data-column=\"name\" data-type=\"name\"",
        "data-column=\"security_level\" data-type=\"number\"",
        "data-column=\"birth_date\" data-type=\"stored-date\""}) {
    EXPECT_NE(html.find(header), std::string::npos) << header;
  }
  // Nothing is fetched from elsewhere.
  for (const char* outside : {"src=", "href=", "@import", "url("}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(html.find("<caption>"), std::string::npos);
  EXPECT_NE(html.find("<p>1 user.</p>"), std::string::npos);
}

}  // namespace
}  // namespace rollcall
