/*
 * Runs SQL over one SQLite connection and keeps prepared statements for reuse. Calls to execute()
 * and query() go through bound(), which prepares a statement and binds its values; then run()
 * steps it to the end, or a Rows steps it on demand, and both hand it to giveBack(). Failures
 * reported by SQLite pass through error(), which also sets damaged_; open() and remakeIfDamaged()
 * read that flag to decide whether remake() replaces the file. A Rows holds a bare pointer to its
 * Database, so the Database must outlive it.
 */
#include "platform/base/Database.h"

#include <algorithm>
#include <utility>

#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"

namespace base {

// --- Rows ---

Rows::Rows(Database* owner, sqlite3_stmt* statement, bool cached)
    : owner_(owner), statement_(statement), cached_(cached) {}

// Nulling the source's pointers leaves the statement one owner: the moved-from object's destructor
// gives nothing back, and its reads answer as if there were no columns.
Rows::Rows(Rows&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)),
      statement_(std::exchange(other.statement_, nullptr)),
      cached_(other.cached_),
      done_(other.done_),
      error_(std::move(other.error_)) {}

Rows& Rows::operator=(Rows&& other) noexcept {
  if (this != &other) {
    if (owner_ && statement_) owner_->giveBack(statement_, cached_);
    owner_ = std::exchange(other.owner_, nullptr);
    statement_ = std::exchange(other.statement_, nullptr);
    cached_ = other.cached_;
    done_ = other.done_;
    error_ = std::move(other.error_);
  }
  return *this;
}

Rows::~Rows() {
  if (owner_ && statement_) owner_->giveBack(statement_, cached_);
}

bool Rows::next() {
  // A finished statement must not be stepped again: sqlite3_step() after SQLITE_DONE starts the
  // query over, so one more call to next() would bring back the first row.
  if (done_ || !statement_) return false;
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  done_ = true;
  if (rc != SQLITE_DONE) error_ = owner_->error(rc, "reading rows");
  return false;
}

int Rows::columnCount() const { return statement_ ? sqlite3_column_count(statement_) : 0; }

std::string Rows::columnName(int index) const {
  const char* name = statement_ ? sqlite3_column_name(statement_, index) : nullptr;
  return name ? name : "";
}

// Matches case exactly, and the first of two columns with the same name wins. Without a statement
// columnCount() is 0 and the answer is -1, which is why the by-name readers test only the index
// before using statement_.
int Rows::columnIndex(std::string_view name) const {
  for (int i = 0, n = columnCount(); i < n; ++i) {
    const char* c = sqlite3_column_name(statement_, i);
    if (c && name == c) return i;
  }
  return -1;
}

bool Rows::isNull(std::string_view column) const {
  int i = columnIndex(column);
  return i < 0 || sqlite3_column_type(statement_, i) == SQLITE_NULL;
}

std::string Rows::stringForColumn(std::string_view column) const {
  int i = columnIndex(column);
  if (i < 0) return {};
  // The text is fetched before its length, because sqlite3_column_text() may convert the value and
  // so change what sqlite3_column_bytes() counts. Passing the length keeps text with embedded zero
  // bytes whole.
  auto* text = sqlite3_column_text(statement_, i);
  return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, i))
              : std::string();
}

std::int64_t Rows::int64ForColumn(std::string_view column) const {
  int i = columnIndex(column);
  return i < 0 ? 0 : sqlite3_column_int64(statement_, i);
}

int Rows::intForColumn(std::string_view column) const {
  int i = columnIndex(column);
  // SQLite keeps only the low 32 bits here: a stored 4294967301 reads as 5. Larger numbers need
  // int64ForColumn().
  return i < 0 ? 0 : sqlite3_column_int(statement_, i);
}

double Rows::doubleForColumn(std::string_view column) const {
  int i = columnIndex(column);
  return i < 0 ? 0 : sqlite3_column_double(statement_, i);
}

std::string Rows::stringAt(int index) const {
  if (!statement_ || index < 0) return {};
  auto* text = sqlite3_column_text(statement_, index);
  return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, index))
              : std::string();
}

std::int64_t Rows::int64At(int index) const {
  return statement_ && index >= 0 ? sqlite3_column_int64(statement_, index) : 0;
}

Bytes Rows::dataForColumn(std::string_view column) const {
  int i = columnIndex(column);
  if (i < 0) return {};
  auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, i));
  return p ? Bytes(p, p + sqlite3_column_bytes(statement_, i)) : Bytes();
}

Value Rows::valueAt(int index) const {
  if (index < 0 || index >= columnCount()) return Value::null();
  switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_INTEGER:
      return Value(static_cast<long long>(sqlite3_column_int64(statement_, index)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(statement_, index));
    case SQLITE_TEXT: {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
      return Value(std::string(text, sqlite3_column_bytes(statement_, index)));
    }
    case SQLITE_BLOB: {
      auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
      return Value(std::make_shared<const Bytes>(p, p + sqlite3_column_bytes(statement_, index)));
    }
    default:
      return Value::null();
  }
}

DictionaryRef Rows::rowDictionary() const {
  auto row = Dictionary::make();
  for (int i = 0, n = columnCount(); i < n; ++i) row->set(columnName(i), valueAt(i));
  return row;
}

// --- Database ---

Database::Database(std::filesystem::path path, Setup setup)
    : path_(std::move(path)), setup_(std::move(setup)) {}

Database::~Database() { close(); }

// Call this before the connection is closed or used again, since the text describes its most
// recent failure. With no connection, the general text for the code is used.
Error Database::error(int code, std::string_view what) const {
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) damaged_ = true;
  std::string message(what);
  message += ": ";
  message += db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  return Error{kErrorDomain, code, message, {}};
}

void Database::setBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds;
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

Result<> Database::openFile() {
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // A failed sqlite3_open_v2() usually still hands back a connection. It has to be closed, but
    // only after error() has taken its message.
    Error e = error(rc, "opening " + path_.filename().string());
    sqlite3_close(db_);
    db_ = nullptr;
    return e;
  }
  // Results stay primary codes, which error() compares against: SQLITE_CORRUPT is 11, while an
  // extended form such as SQLITE_CORRUPT_VTAB is 267 (11 + 256) and would not mark the database
  // damaged.
  sqlite3_extended_result_codes(db_, 0);
  // Another connection to the same file (a reader on its own thread) waits its turn.
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  // The schema is read here, so a file that is not a database, or whose first page
  // is damaged, shows itself at once (the header alone would pass for more).
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(probe) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db_);
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK) {
    Error e = error(rc, "reading " + path_.filename().string());
    sqlite3_close(db_);
    db_ = nullptr;
    return e;
  }
  // Write-ahead logging: readers do not wait for a writer, and a commit costs one
  // sync of the log instead of two of the file.
  if (path_ != ":memory:") (void)executeScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
  // db_ is already set, so the setup can run statements. It returns nothing; damage it meets
  // reaches open() and remake() through damaged_, even though this method answers success.
  if (setup_) setup_(*this);
  return {};
}

Result<> Database::open() {
  if (db_) return {};
  auto opened = openFile();
  // Damage found by the first read or by the setup: the file goes aside.
  if (!damaged_ || path_ == ":memory:") return opened;
  return remake();
}

Result<> Database::remakeIfDamaged() {
  if (!damaged_ || path_ == ":memory:") return {};
  return remake();
}

Result<> Database::remake() {
  close();
  const auto folder = path_.parent_path() / "damaged";
  auto aside = FileUtil::setAside(path_, folder);
  // When the move fails and the file is still there, damaged_ stays set, so the next
  // remakeIfDamaged() tries again.
  if (!aside && FileUtil::exists(path_))
    return Error{
        kErrorDomain, SQLITE_CORRUPT, path_.filename().string() + " is damaged and cannot be set aside", {}};
  // The companions go too: SQLite could otherwise find the old file's journal or log beside the
  // new database and try to replay it.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::filesystem::path companion = path_;
    companion += suffix;
    if (FileUtil::exists(companion)) (void)FileUtil::setAside(companion, folder);
  }
  // Cleared before opening, so that the check after openFile() sees only damage met in the new
  // file.
  damaged_ = false;
  Log::warning("database " + path_.filename().string() + " was damaged; moved to " +
               (aside ? aside->string() : folder.string()) + "; a new one is made");
  auto opened = openFile();
  if (opened && damaged_) {
    // The new file fails as well: not the file's fault; no further files are set aside.
    damaged_ = false;
    close();
    return Error{kErrorDomain, SQLITE_CORRUPT, "a new " + path_.filename().string() + " fails too", {}};
  }
  return opened;
}

void Database::finalizeAll() {
  for (auto it = statements_.begin(); it != statements_.end();) {
    if (it->second.inUse) {
      ++it;  // finalized when its rows are given back
    } else {
      sqlite3_finalize(it->second.statement);
      it = statements_.erase(it);
    }
  }
}

void Database::close() {
  if (!db_) return;
  finalizeAll();
  // Rows still open keep the connection alive until they finish.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

Result<sqlite3_stmt*> Database::prepare(std::string_view sql, bool* cached) {
  if (!db_) return Error{kErrorDomain, SQLITE_MISUSE, "the database is not open", {}};
  // The key is the exact text, so different spacing makes another entry. When the same SQL is
  // already being read, as by a query nested in a loop over itself, a second statement is prepared
  // and kept out of the cache, leaving the outer rows undisturbed.
  auto found = statements_.find(std::string(sql));
  if (found != statements_.end() && !found->second.inUse) {
    found->second.inUse = true;
    *cached = true;
    return found->second.statement;
  }
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, &tail);
  if (rc != SQLITE_OK) return error(rc, "preparing a statement");
  if (!statement) return Error{kErrorDomain, SQLITE_MISUSE, "the statement is empty", {}};
  // One statement per call: anything after it would be silently dropped.
  std::string_view rest(tail, sql.data() + sql.size() - tail);
  // For "DELETE FROM t; " the rest is one space and passes. For "SELECT 1; -- x" it holds a dash,
  // so even a comment after the semicolon is refused.
  if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
    sqlite3_finalize(statement);
    return Error{kErrorDomain, SQLITE_MISUSE, "more than one statement", {}};
  }
  *cached = found == statements_.end();
  if (*cached && statements_.size() >= kMaxKeptStatements) {
    // Full: one that is not being read makes room.
    auto idle =
        std::find_if(statements_.begin(), statements_.end(), [](const auto& e) { return !e.second.inUse; });
    // With all 128 entries in use nothing can be evicted, so this statement stays uncached and is
    // finalized when given back. Otherwise the first idle entry in the map's own order goes, not
    // the least recently used.
    if (idle == statements_.end()) {
      *cached = false;
    } else {
      sqlite3_finalize(idle->second.statement);
      statements_.erase(idle);
    }
  }
  if (*cached) statements_.emplace(std::string(sql), Kept{statement, true});
  return statement;
}

void Database::giveBack(sqlite3_stmt* statement, bool cached) {
  if (!cached) {
    sqlite3_finalize(statement);
    return;
  }
  for (auto it = statements_.begin(); it != statements_.end(); ++it) {
    if (it->second.statement != statement) continue;
    if (!db_) {
      sqlite3_finalize(statement);
      statements_.erase(it);
    } else {
      // Resetting ends the read and its hold on the file, even if the rows were not read to the
      // end. Clearing the bindings releases SQLite's copies of the values.
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
      it->second.inUse = false;
    }
    return;
  }
  sqlite3_finalize(statement);
}

namespace {

// SQLITE_TRANSIENT makes SQLite copy text and data at once, because a Rows is stepped after
// query() has returned, when the caller's arguments may be gone. A bool is stored as 1 or 0 and so
// reads back as an integer.
int bindOne(sqlite3_stmt* statement, int index, const Value& value) {
  switch (value.type()) {
    case Value::Type::Absent:
    case Value::Type::Null:
      return sqlite3_bind_null(statement, index);
    case Value::Type::Bool:
      return sqlite3_bind_int(statement, index, value.boolValue() ? 1 : 0);
    case Value::Type::Int:
      return sqlite3_bind_int64(statement, index, value.intValue());
    case Value::Type::Double:
      return sqlite3_bind_double(statement, index, value.doubleValue());
    case Value::Type::String: {
      StringView text = value.stringValue();
      return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
    }
    case Value::Type::Data: {
      const Bytes& bytes = *value.dataValue();
      return sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                               SQLITE_TRANSIENT);
    }
    default:
      return SQLITE_MISMATCH;  // containers and objects have no column form
  }
}

}  // namespace

Result<> Database::bindAll(sqlite3_stmt* statement, const std::vector<Value>& arguments) {
  // SQLite treats an unbound placeholder as NULL, so without this check a missing value would pass
  // unnoticed. The count is the highest placeholder number: "a = ?1 OR b = ?1" takes one value.
  // Numbering starts at 1, hence the shift below.
  if (static_cast<int>(arguments.size()) != sqlite3_bind_parameter_count(statement))
    return Error{kErrorDomain,
                 SQLITE_RANGE,
                 "the statement takes " + std::to_string(sqlite3_bind_parameter_count(statement)) +
                     " values, " + std::to_string(arguments.size()) + " given",
                 {}};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    int rc = bindOne(statement, static_cast<int>(i) + 1, arguments[i]);
    if (rc != SQLITE_OK) return error(rc, "binding value " + std::to_string(i + 1));
  }
  return {};
}

Result<> Database::bindNamed(sqlite3_stmt* statement, const Dictionary& named) {
  for (int i = 1, n = sqlite3_bind_parameter_count(statement); i <= n; ++i) {
    const char* name = sqlite3_bind_parameter_name(statement, i);
    // A plain ? has no name and ?3 is named "?3"; both are refused. Past this point name + 1 drops
    // the prefix, so :id looks up "id". Dictionary entries the statement does not mention are
    // ignored.
    if (!name || (name[0] != ':' && name[0] != '@' && name[0] != '$'))
      return Error{kErrorDomain, SQLITE_RANGE, "a placeholder without a name", {}};
    const Value& value = named.get(name + 1);
    // A name the dictionary lacks is a caller's mistake, not a NULL.
    if (value.isAbsent()) return Error{kErrorDomain, SQLITE_RANGE, std::string("no value for ") + name, {}};
    int rc = bindOne(statement, i, value);
    if (rc != SQLITE_OK) return error(rc, std::string("binding ") + name);
  }
  return {};
}

Result<> Database::run(sqlite3_stmt* statement, bool cached) {
  // Any rows are stepped over and dropped until the statement is done. The error is built before
  // giveBack(), since later calls on the connection can replace its message.
  int rc = sqlite3_step(statement);
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  Result<> result;
  if (rc != SQLITE_DONE) result = error(rc, "running a statement");
  giveBack(statement, cached);
  return result;
}

// On success the caller takes over the statement and must return it once, through run() or a Rows.
// When binding fails it goes back here, so an error leaves the caller nothing to release.
Result<Database::Prepared> Database::bound(std::string_view sql,
                                           const std::function<Result<>(sqlite3_stmt*)>& bind) {
  Prepared p;
  auto statement = prepare(sql, &p.cached);
  if (!statement) return statement.error();
  p.statement = *statement;
  if (auto ok = bind(p.statement); !ok) {
    giveBack(p.statement, p.cached);
    return ok.error();
  }
  return p;
}

Result<> Database::execute(std::string_view sql, const std::vector<Value>& arguments) {
  auto p = bound(sql, [&](sqlite3_stmt* s) { return bindAll(s, arguments); });
  if (!p) return p.error();
  return run(p->statement, p->cached);
}

Result<> Database::execute(std::string_view sql, const Dictionary& named) {
  auto p = bound(sql, [&](sqlite3_stmt* s) { return bindNamed(s, named); });
  if (!p) return p.error();
  return run(p->statement, p->cached);
}

Result<> Database::executeScript(std::string_view sql) {
  if (!db_) return Error{kErrorDomain, SQLITE_MISUSE, "the database is not open", {}};
  std::string text(sql);
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return error(rc, "running statements");
  return {};
}

Result<Rows> Database::query(std::string_view sql, const std::vector<Value>& arguments) {
  auto p = bound(sql, [&](sqlite3_stmt* s) { return bindAll(s, arguments); });
  if (!p) return p.error();
  // Nothing has run yet: the first next() steps the statement, so a failure while running shows in
  // Rows::error() and not in this Result.
  return Rows(this, p->statement, p->cached);
}

Result<Rows> Database::query(std::string_view sql, const Dictionary& named) {
  auto p = bound(sql, [&](sqlite3_stmt* s) { return bindNamed(s, named); });
  if (!p) return p.error();
  return Rows(this, p->statement, p->cached);
}

std::optional<std::int64_t> Database::intForQuery(std::string_view sql, const std::vector<Value>& arguments) {
  auto rows = query(sql, arguments);
  // A NULL is not the same as no row: "SELECT max(a) FROM t" on an empty table gives one row
  // holding NULL, and the answer is 0, not nullopt.
  if (!rows || !rows->next() || rows->columnCount() == 0) return std::nullopt;
  return sqlite3_column_int64(rows->statement_, 0);
}

bool Database::tableExists(std::string_view name) {
  auto count =
      intForQuery("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)",
                  {Value(std::string(name))});
  return count && *count > 0;
}

std::int64_t Database::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int Database::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

bool Database::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

Result<> Database::transaction(const std::function<bool(Database&)>& body) {
  if (inTransaction()) {
    body(*this);
    return {};
  }
  // EXCLUSIVE takes the write lock here, so a wait for another writer comes before body runs and
  // not at its first write.
  if (auto began = execute("BEGIN EXCLUSIVE TRANSACTION"); !began) return began;
  bool commit = body(*this);
  // A statement inside may have ended the transaction already: SQLite rolls back by
  // itself after some failures (a full disk), or the body committed on its own.
  if (!inTransaction()) {
    if (commit) return {};
    return Error{kErrorDomain, SQLITE_ABORT, "rolled back", {}};
  }
  if (commit) {
    // A failed commit can leave the transaction open. Rolling back frees the connection for the
    // next one, and the caller still gets the commit's error.
    if (auto done = execute("COMMIT TRANSACTION"); done)
      return {};
    else {
      (void)execute("ROLLBACK TRANSACTION");
      return done;
    }
  }
  if (auto undone = execute("ROLLBACK TRANSACTION"); !undone) return undone;
  return Error{kErrorDomain, SQLITE_ABORT, "rolled back", {}};
}

bool Database::isIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  // Plain ranges keep the test to ASCII whatever the locale: "chat_42" passes, "42_chat" and "a-b"
  // do not.
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

}  // namespace base
