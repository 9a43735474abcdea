#include "export/sqlite_writer.h"

#include <sqlite3.h>

#include <cstring>

#include "platform/export_output.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

std::string CreateTable(const ExportColumns& columns) {
  std::string statement = "CREATE TABLE users (record INTEGER PRIMARY KEY";
  for (ExportColumn column : columns) {
    statement += ", ";
    statement += ColumnName(column);
    ExportRow none;
    switch (CellOf(none, column).kind) {
      case ExportCell::Kind::kText:
        statement += " TEXT NOT NULL";
        break;
      case ExportCell::Kind::kNumber:
        statement += " INTEGER NOT NULL";
        break;
      case ExportCell::Kind::kDate:
        statement += " TEXT";
        break;
    }
  }
  return statement + ", listing_order INTEGER NOT NULL)";
}

std::string Insert(const ExportColumns& columns) {
  std::string statement = "INSERT INTO users VALUES (?";
  for (std::size_t i = 0; i <= columns.size(); ++i) statement += ", ?";
  return statement + ")";
}

bool Has(const ExportColumns& columns, ExportColumn wanted) {
  for (ExportColumn column : columns) {
    if (column == wanted) return true;
  }
  return false;
}

// Built after the rows are in, which is quicker than keeping them up.
std::string Indexes(const ExportColumns& columns) {
  std::string statements =
      "CREATE UNIQUE INDEX users_listing_order ON users (listing_order);";
  const bool last = Has(columns, ExportColumn::kLastName);
  const bool first = Has(columns, ExportColumn::kFirstName);
  if (last || first) {
    statements += "CREATE INDEX users_name ON users (";
    statements += last && first ? "last_name, first_name"
                  : last        ? "last_name"
                                : "first_name";
    statements += ");";
  }
  if (Has(columns, ExportColumn::kLastOnIso)) {
    statements += "CREATE INDEX users_last_on ON users (last_on_iso);";
  }
  return statements;
}

// The library's own file access, but for the path of an unnamed file
// ("/proc/self/fd/N"): a link by its nature, which the library would
// otherwise follow to a name that is not there, or refuse to open.
int PathAsGiven(sqlite3_vfs*, const char* path, int size, char* full) {
  sqlite3_snprintf(size, full, "%s", path);
  return SQLITE_OK;
}

// Their name for the library; nullptr when the library could not start
// (no memory), which is then tried again by the next writer.
const char* PathAsGivenFiles() {
  static sqlite3_vfs files{};
  if (files.zName != nullptr) return files.zName;
  // Without file locks: the new file is the export's alone until it is
  // named, and a lock that a signal cuts short would fail the export.
  const sqlite3_vfs* own = sqlite3_vfs_find("unix-none");
  if (own == nullptr) return nullptr;
  files = *own;
  files.zName = "rollcall-path-as-given";
  files.xFullPathname = PathAsGiven;
  if (sqlite3_vfs_register(&files, 0) != SQLITE_OK) {
    files.zName = nullptr;
    return nullptr;
  }
  // The library opens every file without following a last link.
  files.xSetSystemCall(
      &files, "open",
      reinterpret_cast<sqlite3_syscall_ptr>(OpenFollowingWriterPath));
  files.xSetSystemCall(&files, "fstat",
                       reinterpret_cast<sqlite3_syscall_ptr>(FstatRetrying));
  return files.zName;
}

}  // namespace

SqliteWriter::SqliteWriter(const std::string& path, std::string shownName,
                           const ExportColumns& columns)
    : shownName_(std::move(shownName)) {
  // record is the table's key, always first.
  for (ExportColumn column : columns) {
    if (column != ExportColumn::kRecord) columns_.push_back(column);
  }
  // A constructor that throws runs no destructor: the connection, which
  // the library hands out even when the opening fails, is closed here.
  try {
    // One thread uses the connection, so it needs no locks of its own.
    // The library's own way to the file would miss an unnamed one.
    const char* files = PathAsGivenFiles();
    if (files == nullptr) throw RunError(shownName_ + ": out of memory");
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        files) != SQLITE_OK) {
      fail();
    }
    // The file is new and is thrown away whole when anything fails, so the
    // journal need not reach the disk; the file is synced before its
    // rename.
    run("PRAGMA journal_mode = MEMORY");
    run("PRAGMA synchronous = OFF");
    run(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    run("BEGIN");
    run(CreateTable(columns_).c_str());
    if (sqlite3_prepare_v2(db_, Insert(columns_).c_str(), -1, &insert_,
                           nullptr) != SQLITE_OK) {
      fail();
    }
  } catch (...) {
    close();
    throw;
  }
}

SqliteWriter::~SqliteWriter() { close(); }

void SqliteWriter::close() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteWriter::fail() {
  if (db_ == nullptr) throw RunError(shownName_ + ": out of memory");
  std::string message = shownName_ + ": " + sqlite3_errmsg(db_);
  // The library's message may name a consequence ("attempt to write a
  // readonly database" after the file could not be opened for writing);
  // the host's error that caused it is the fault to be mended.
  int error = sqlite3_system_errno(db_);
  // The library takes the host's error when it reports the failure, by
  // when a later call may have replaced it; the file keeps the error of
  // its last failed write (a file-size limit: EFBIG).
  if (error == 0) {
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_LAST_ERRNO, &error);
  }
  if (error != 0) message += std::string(" (") + std::strerror(error) + ")";
  throw RunError(message);
}

void SqliteWriter::run(const char* statement) {
  if (sqlite3_exec(db_, statement, nullptr, nullptr, nullptr) != SQLITE_OK) {
    fail();
  }
}

void SqliteWriter::writeRow(const ExportRow& row, std::int64_t listingOrder) {
  int column = 0;
  auto text = [&](const std::string& value) {
    return sqlite3_bind_text(insert_, ++column, value.data(),
                             static_cast<int>(value.size()), SQLITE_STATIC);
  };
  auto number = [&](std::int64_t value) {
    return sqlite3_bind_int64(insert_, ++column, value);
  };
  auto date = [&](const std::optional<std::string>& value) {
    return value ? text(*value) : sqlite3_bind_null(insert_, ++column);
  };
  // One call after another: the columns are numbered as they are bound.
  int status = SQLITE_OK;
  auto check = [&](int result) {
    if (result != SQLITE_OK) status = result;
  };
  check(number(row.record));
  for (ExportColumn each : columns_) {
    const ExportCell cell = CellOf(row, each);
    switch (cell.kind) {
      case ExportCell::Kind::kText:
        check(text(*cell.text));
        break;
      case ExportCell::Kind::kNumber:
        check(number(cell.number));
        break;
      case ExportCell::Kind::kDate:
        check(date(*cell.date));
        break;
    }
  }
  check(number(listingOrder));
  if (status != SQLITE_OK || sqlite3_step(insert_) != SQLITE_DONE) fail();
  sqlite3_reset(insert_);
}

void SqliteWriter::finish() {
  run(Indexes(columns_).c_str());
  run("COMMIT");
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  if (sqlite3_close(db_) != SQLITE_OK) fail();
  db_ = nullptr;
}

}  // namespace rollcall
