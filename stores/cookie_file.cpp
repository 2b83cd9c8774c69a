// CheckCookieFile and MoveAside; see cookie_file.h.
#include "lumarest/stores/cookie_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "lumarest/platform/translatable.h"

namespace lumarest::stores {
namespace {

namespace fs = std::filesystem;

// The cookie table as the engine creates it, in the order its inserts fill
// it. Files of older engines lack the last column, which the engine adds
// itself when it opens them.
constexpr std::array<std::string_view, 10> kColumns = {"id",     "name",         "value",    "host",       "path",
                                                       "expiry", "lastAccessed", "isSecure", "isHttpOnly", "sameSite"};

// The columns the engine reads of every row without looking for NULL: a row
// missing one of them crashes it or makes it keep a cookie it cannot use.
// Found by trying a NULL in each column in turn (Stores/OneNullColumn in the
// GUI tests); a NULL in lastAccessed, isSecure or isHttpOnly is harmless.
constexpr std::array<std::string_view, 6> kReadWithoutLooking = {"name", "value", "host", "path", "expiry", "sameSite"};

// Counts the rows with a NULL in a column the engine reads without looking,
// of those the file has (an older file has no sameSite yet).
std::string RowsTheEngineCannotRead(const std::vector<std::string>& present) {
  std::string sql = "SELECT count(*) FROM moz_cookies WHERE 0";
  for (const std::string_view column : kReadWithoutLooking) {
    const bool has = std::any_of(present.begin(), present.end(), [column](const std::string& name) {
      return sqlite3_stricmp(name.c_str(), std::string(column).c_str()) == 0;
    });
    if (has) sql += " OR " + std::string(column) + " IS NULL";
  }
  return sql;
}

// The file's journals, which SQLite reads together with the file.
constexpr std::array<const char*, 3> kJournals = {"-journal", "-wal", "-shm"};

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, Closer>;

bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// What a failed SQLite call says of the file.
CookieFileCheck Failure(int code) {
  if ((code & 0xff) == SQLITE_NOTADB) return {CookieFileState::Damaged, LUMAREST_N_("it is not a database")};
  if (IsDamage(code)) return {CookieFileState::Damaged, LUMAREST_N_("it is damaged")};
  return {CookieFileState::Undecided, sqlite3_errstr(code)};
}

// Runs sql and hands each row's columns (as text, NULL as nullptr) to row.
template <typename Row>
int EachRow(sqlite3* db, const char* sql, Row&& row) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(statement);
    if (code != SQLITE_ROW) break;
    std::vector<const char*> columns;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      columns.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
    }
    row(columns);
  }
  sqlite3_finalize(statement);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

CookieFileCheck CheckIntegrity(sqlite3* db) {
  bool ok = true;
  const int code = EachRow(db, "PRAGMA integrity_check", [&ok](const std::vector<const char*>& columns) {
    ok = ok && !columns.empty() && columns[0] != nullptr && std::strcmp(columns[0], "ok") == 0;
  });
  if (code != SQLITE_OK) return Failure(code);
  if (!ok) return {CookieFileState::Damaged, LUMAREST_N_("it is damaged")};
  return {CookieFileState::Sound, {}};
}

CookieFileCheck CheckTable(sqlite3* db) {
  std::vector<std::string> columns;
  const int code = EachRow(db, "SELECT name FROM pragma_table_info('moz_cookies') ORDER BY cid",
                           [&columns](const std::vector<const char*>& row) { columns.emplace_back(row[0] ? row[0] : ""); });
  if (code != SQLITE_OK) return Failure(code);
  if (columns.empty()) return {CookieFileState::Sound, {}};  // the engine makes the table
  const bool fits = (columns.size() == kColumns.size() || columns.size() == kColumns.size() - 1) &&
                    std::equal(columns.begin(), columns.end(), kColumns.begin(), [](const std::string& a, std::string_view b) {
                      return sqlite3_stricmp(a.c_str(), std::string(b).c_str()) == 0;
                    });
  if (!fits) return {CookieFileState::Damaged, LUMAREST_N_("its cookie table is not laid out as the browser engine keeps it")};
  long unreadable = 0;
  const int rows = EachRow(db, RowsTheEngineCannotRead(columns).c_str(), [&unreadable](const std::vector<const char*>& row) {
    unreadable = row[0] != nullptr ? std::strtol(row[0], nullptr, 10) : 0;
  });
  if (rows != SQLITE_OK) return Failure(rows);
  if (unreadable > 0) return {CookieFileState::Damaged, LUMAREST_N_("it holds cookies the browser engine cannot read")};
  return {CookieFileState::Sound, {}};
}

}  // namespace

CookieFileCheck CheckCookieFile(const fs::path& file, std::chrono::milliseconds busyWait) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file, error);
  if (status.type() == fs::file_type::not_found) return {CookieFileState::Absent, {}};
  if (error) return {CookieFileState::Undecided, error.message()};
  if (status.type() != fs::file_type::regular) return {CookieFileState::Damaged, LUMAREST_N_("it is not a file")};
  // SQLite takes an empty file for an empty database, and so does the engine.
  if (fs::file_size(file, error) == 0 && !error) return {CookieFileState::Sound, {}};

  // Opened read-only: looking at the file changes nothing in it, not even a
  // journal left by an engine that stopped mid-write (the engine rolls that
  // back itself; the check then cannot decide).
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  Database db(raw);
  if (opened != SQLITE_OK) return Failure(opened);
  // Another program holding the file a moment is no damage.
  sqlite3_busy_timeout(db.get(), static_cast<int>(busyWait.count()));
  CookieFileCheck integrity = CheckIntegrity(db.get());
  if (integrity.state != CookieFileState::Sound) return integrity;
  return CheckTable(db.get());
}

fs::path MoveAside(const fs::path& file, std::string_view date, std::error_code& error) {
  const std::string base = file.string() + ".damaged-" + std::string(date);
  std::string target = base;
  for (int n = 2; fs::exists(fs::symlink_status(target, error)); ++n) target = base + "-" + std::to_string(n);
  fs::rename(file, target, error);
  if (error) return {};
  // A journal left beside the fresh file would be read into it.
  for (const char* journal : kJournals) {
    const fs::path from = file.string() + journal;
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(from, ignored))) {
      fs::rename(from, target + journal, error);
      if (error) return {};
    }
  }
  return target;
}

}  // namespace lumarest::stores
