#pragma once

#include <string>

#include "export/export_columns.h"
#include "export/row_writer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rollcall {

// The version of the database's layout, kept in PRAGMA user_version.
inline constexpr int kSchemaVersion = 1;

// A SQLite database of one table, users: record, the INTEGER PRIMARY KEY,
// then the other columns of `columns` in its order (texts TEXT, numbers
// INTEGER, an absent date NULL) and listing_order, the row's place in name
// order; record and listing_order are there whatever the columns. Indexes
// on listing_order, on (last_name, first_name) and on last_on_iso, each
// where its columns are. Written in
// one transaction through one prepared statement. `path` must be a new,
// empty file; `shownName` names the output in messages.
class SqliteWriter : public RowWriter {
 public:
  SqliteWriter(const std::string& path, std::string shownName,
               const ExportColumns& columns = AllExportColumns());
  ~SqliteWriter() override;
  SqliteWriter(const SqliteWriter&) = delete;
  SqliteWriter& operator=(const SqliteWriter&) = delete;

  void writeRow(const ExportRow& row, std::int64_t listingOrder) override;
  void finish() override;

 private:
  void run(const char* statement);
  [[noreturn]] void fail();
  // Finalizes the statement and closes the connection, whatever state
  // they are in.
  void close();

  std::string shownName_;
  // The columns bound after record, in the table's order.
  ExportColumns columns_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

}  // namespace rollcall
