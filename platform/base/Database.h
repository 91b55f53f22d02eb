#pragma once

// A SQLite database on a file, the one way the client speaks SQL.
//
// Every value reaches SQLite as a bound parameter: `?` placeholders take a list of
// values in order, `:name` placeholders a dictionary. The only text that becomes SQL is
// the statement the caller wrote; a name built from data (a table per conversation)
// must pass isIdentifier() before it is joined into one.
//
// A Database is used by one thread at a time; DatabaseQueue gives each database file
// a serial queue of its own. Statements are prepared once per connection and kept.
//
// A file that is not a database (damaged, or something else under its name) is moved
// aside into the "damaged" folder beside it and a new, empty database is made; it is
// never overwritten. Damage found later, by any statement (SQLITE_CORRUPT,
// SQLITE_NOTADB), marks the database damaged: remakeIfDamaged() then does the same,
// and a DatabaseQueue does it before its next piece of work.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace base {

class Database;

// The rows of one query, read forward. Columns are read by name (as the statement
// names them) or by position; a column that is not there reads as NULL.
class Rows {
 public:
  Rows(Rows&& other) noexcept;
  Rows& operator=(Rows&& other) noexcept;
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
  ~Rows();

  // Moves to the next row; false after the last one or when reading failed (error()).
  bool next();
  const std::optional<Error>& error() const { return error_; }

  int columnCount() const;
  std::string columnName(int index) const;
  // -1 for a name the statement does not have.
  int columnIndex(std::string_view name) const;

  bool isNull(std::string_view column) const;
  // Text of the column ("" for NULL; numbers in their decimal form).
  std::string stringForColumn(std::string_view column) const;
  std::int64_t int64ForColumn(std::string_view column) const;
  int intForColumn(std::string_view column) const;
  bool boolForColumn(std::string_view column) const { return int64ForColumn(column) != 0; }
  double doubleForColumn(std::string_view column) const;
  Bytes dataForColumn(std::string_view column) const;
  // By position (columnIndex() once, then these for every row).
  std::string stringAt(int index) const;
  std::int64_t int64At(int index) const;
  // The column as it is stored: integer, double, text, data or null.
  Value valueAt(int index) const;
  // The whole row, keyed by column name, in column order.
  DictionaryRef rowDictionary() const;

 private:
  friend class Database;
  Rows(Database* owner, sqlite3_stmt* statement, bool cached);

  Database* owner_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  bool cached_ = false;
  bool done_ = false;
  std::optional<Error> error_;
};

class Database {
 public:
  static constexpr const char* kErrorDomain = "SQLiteErrorDomain";

  // Run on every file opened, a new one included, before any other work: the
  // tables and settings the owner relies on.
  using Setup = std::function<void(Database&)>;

  // ":memory:" gives a database in memory.
  explicit Database(std::filesystem::path path, Setup setup = {});
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Opens (creating) the file; nothing when already open. The folder must exist.
  Result<> open();
  bool isOpen() const { return db_ != nullptr; }
  // Closes the connection; rows still being read are finished first by their owner.
  void close();

  // True once a statement failed because the file is damaged, until it is made anew.
  bool isDamaged() const { return damaged_; }
  // A damaged file is closed, set aside with its journal and a new one opened, with a
  // warning; nothing for a sound one. Rows of the old file must be finished first.
  Result<> remakeIfDamaged();
  // How long a statement waits for another connection's lock (5 s unless set).
  void setBusyTimeout(int milliseconds);

  // Runs one statement that returns no rows.
  Result<> execute(std::string_view sql, const std::vector<Value>& arguments = {});
  Result<> execute(std::string_view sql, const Dictionary& named);
  // Runs statements separated by ";" that take no arguments (table definitions).
  Result<> executeScript(std::string_view sql);
  Result<Rows> query(std::string_view sql, const std::vector<Value>& arguments = {});
  Result<Rows> query(std::string_view sql, const Dictionary& named);
  // The first column of the first row; nothing when there is no row or the query failed.
  std::optional<std::int64_t> intForQuery(std::string_view sql, const std::vector<Value>& arguments = {});

  bool tableExists(std::string_view name);
  std::int64_t lastInsertRowId() const;
  // Rows changed by the last statement.
  int changes() const;

  // Runs `body` inside a transaction: committed when it answers true, rolled back
  // when it answers false or a step fails. Not nested: inside one, body runs as it is.
  Result<> transaction(const std::function<bool(Database&)>& body);
  bool inTransaction() const;

  // True for a plain SQL name: a letter or "_", then letters, digits or "_", at most
  // 128 bytes. Only such names may be joined into a statement.
  static bool isIdentifier(std::string_view name);

  // Statements kept prepared (for tests). At most kMaxKeptStatements are kept: a
  // table per conversation would otherwise keep a few per conversation ever seen.
  std::size_t cachedStatementCount() const { return statements_.size(); }
  static constexpr std::size_t kMaxKeptStatements = 128;

 private:
  friend class Rows;
  struct Prepared {
    sqlite3_stmt* statement = nullptr;
    bool cached = false;
  };
  Result<sqlite3_stmt*> prepare(std::string_view sql, bool* cached);
  // Prepared, with its values bound by `bind`; given back when binding fails.
  Result<Prepared> bound(std::string_view sql, const std::function<Result<>(sqlite3_stmt*)>& bind);
  void giveBack(sqlite3_stmt* statement, bool cached);
  Result<> bindAll(sqlite3_stmt* statement, const std::vector<Value>& arguments);
  Result<> bindNamed(sqlite3_stmt* statement, const Dictionary& named);
  Result<> run(sqlite3_stmt* statement, bool cached);
  // Also marks the database damaged for the codes of damage.
  Error error(int code, std::string_view what) const;
  Result<> openFile();
  Result<> remake();
  void finalizeAll();

  std::filesystem::path path_;
  Setup setup_;
  sqlite3* db_ = nullptr;
  int busyTimeoutMs_ = 5000;
  mutable bool damaged_ = false;
  struct Kept {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
  };
  std::unordered_map<std::string, Kept> statements_;
};

}  // namespace base
