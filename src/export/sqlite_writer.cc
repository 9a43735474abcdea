#include "export/sqlite_writer.h"

#include <sqlite3.h>

#include <cstring>

#include "platform/export_output.h"
#include "platform/run_error.h"

namespace rollcall {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE users ("
    "record INTEGER PRIMARY KEY, name TEXT NOT NULL, first_name TEXT NOT NULL,"
    " last_name TEXT NOT NULL, address TEXT NOT NULL, phone TEXT NOT NULL,"
    " security_level INTEGER NOT NULL, times_on INTEGER NOT NULL,"
    " uploads INTEGER NOT NULL, downloads INTEGER NOT NULL,"
    " k_uploaded INTEGER NOT NULL, k_downloaded INTEGER NOT NULL,"
    " last_on TEXT NOT NULL, last_on_iso TEXT, birth_date TEXT NOT NULL,"
    " birth_date_iso TEXT, listing_order INTEGER NOT NULL)";

constexpr const char* kInsert =
    "INSERT INTO users VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
    " ?)";

// Built after the rows are in, which is quicker than keeping them up.
constexpr const char* kIndexes =
    "CREATE UNIQUE INDEX users_listing_order ON users (listing_order);"
    "CREATE INDEX users_name ON users (last_name, first_name);"
    "CREATE INDEX users_last_on ON users (last_on_iso);";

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

SqliteWriter::SqliteWriter(const std::string& path, std::string shownName)
    : shownName_(std::move(shownName)) {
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
    run(kCreateTable);
    if (sqlite3_prepare_v2(db_, kInsert, -1, &insert_, nullptr) != SQLITE_OK) {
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
  check(text(row.name));
  check(text(row.firstName));
  check(text(row.lastName));
  check(text(row.address));
  check(text(row.phone));
  for (std::int32_t value : {row.securityLevel, row.timesOn, row.uploads,
                             row.downloads, row.kUploaded, row.kDownloaded}) {
    check(number(value));
  }
  check(text(row.lastOn));
  check(date(row.lastOnIso));
  check(text(row.birthDate));
  check(date(row.birthDateIso));
  check(number(listingOrder));
  if (status != SQLITE_OK || sqlite3_step(insert_) != SQLITE_DONE) fail();
  sqlite3_reset(insert_);
}

void SqliteWriter::finish() {
  run(kIndexes);
  run("COMMIT");
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  if (sqlite3_close(db_) != SQLITE_OK) fail();
  db_ = nullptr;
}

}  // namespace rollcall
