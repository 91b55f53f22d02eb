/*
 * Keeps the sandbox's users, friendships, sessions, posts, feeds, comments, likes and settings in
 * one SQLite database. open must succeed before the other methods are used; it creates missing
 * tables and adds newer columns to older files. A typical method locks mutex_, prepares a
 * Statement, binds, steps and copies the columns into a row struct. The lock also covers what
 * belongs to the connection as a whole: the change count, the last row id and a running
 * transaction. exec, insertUser and the table-creating helpers take no lock and rely on their
 * caller's.
 */
#include "sandbox/SandboxDatabase.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <cstdio>

#include "platform/base/Clock.h"
#include "platform/base/Crypto.h"
#include "sandbox/DemoWorld.h"

namespace sandbox {

namespace {

// Not stored beside the hash, so changing it, the digest or the 32-byte length makes the passwords
// already in a database file fail their check.
constexpr int kHashRounds = 20000;

// Deterministic for a given password and salt, which is what lets checkPassword derive the hash
// again and compare.
std::vector<std::uint8_t> passwordHash(const std::string& password, const std::vector<std::uint8_t>& salt) {
  std::vector<std::uint8_t> out(32);
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                    static_cast<int>(salt.size()), kHashRounds, EVP_sha256(), static_cast<int>(out.size()),
                    out.data());
  return out;
}

// One prepared statement, finalised with the object.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // A statement that does not compile leaves ok_ false; binding then does nothing and step and
    // run give false, so callers need to look only at the final result.
    ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
  }
  // Finalising a null statement does nothing, so a failed prepare needs no special case.
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalise the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return ok_; }
  // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary string may be gone before the
  // statement runs. Parameters count from 1, while the column readers below count from 0.
  Statement& bind(int i, const std::string& s) {
    if (ok_) sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bindReal(int i, double v) {
    if (ok_) sqlite3_bind_double(stmt_, i, v);
    return *this;
  }
  Statement& bind(int i, std::int64_t v) {
    if (ok_) sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // An empty blob stays a blob (not NULL).
  Statement& bindBlob(int i, const std::vector<std::uint8_t>& b) {
    // An empty vector may have a null data pointer, and sqlite3_bind_blob turns null into NULL,
    // which the NOT NULL blob columns would refuse.
    if (ok_ && b.empty()) sqlite3_bind_zeroblob(stmt_, i, 0);
    if (ok_ && !b.empty())
      sqlite3_bind_blob(stmt_, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // False both after the last row and on an error, so a reading loop ends the same way for either.
  bool step() { return ok_ && sqlite3_step(stmt_) == SQLITE_ROW; }
  // For statements run for their effect. A constraint that fails gives false, but an insert
  // skipped by OR IGNORE or DO NOTHING is still a success; callers who care also ask
  // sqlite3_changes.
  bool run() {
    if (!ok_) return false;
    int rc = sqlite3_step(stmt_);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
  // The column readers are valid only after step has given true, and until the next step.
  std::int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
  double real(int col) { return sqlite3_column_double(stmt_, col); }
  std::string text(int col) {
    // The text is fetched before its length, because sqlite3_column_bytes then reports the size of
    // that same UTF-8 form. Using the length keeps zero bytes inside the text, and NULL reads as
    // an empty string.
    auto* p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col))
             : std::string();
  }
  bool isNull(int col) { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  // Keeps a NULL column apart from an empty text, which text alone cannot do.
  std::optional<std::string> optionalText(int col) {
    if (isNull(col)) return std::nullopt;
    return text(col);
  }
  std::vector<std::uint8_t> blob(int col) {
    // SQLite gives a null pointer for NULL and for a blob of length zero, so both read as an empty
    // vector.
    auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, col));
    return p ? std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(stmt_, col))
             : std::vector<std::uint8_t>();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

// The order is a contract with readUser, which reads these columns by position; a new column needs
// a change in both places.
constexpr const char* kUserColumns =
    "uid, account, name, logo90, logo120, state, birthday, sex, semi, online, type";

UserRow readUser(Statement& s) {
  UserRow u;
  u.uid = s.integer(0);
  u.account = s.text(1);
  u.name = s.text(2);
  u.logo90 = s.text(3);
  u.logo120 = s.text(4);
  u.state = s.text(5);
  u.birthday = s.text(6);
  u.sex = static_cast<int>(s.integer(7));
  u.semi = s.integer(8) != 0;
  u.online = static_cast<int>(s.integer(9));
  u.type = static_cast<int>(s.integer(10));
  return u;
}

}  // namespace

SandboxDatabase::~SandboxDatabase() {
  // sqlite3_close refuses to close while statements are open; each Statement here is local to a
  // method and is finalised before that method returns.
  if (db_) sqlite3_close(db_);
}

// Takes no lock, so it can be used inside methods that already hold it. The error text is not kept
// here but can still be read from the connection.
bool SandboxDatabase::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

base::Result<> SandboxDatabase::open(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (int code = sqlite3_open_v2(path.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
      code != SQLITE_OK) {
    // After a failed open SQLite usually still gives a handle, which carries the message and has
    // to be closed. Resetting db_ keeps the destructor from closing it a second time.
    base::Error error{kErrorDomain, code, db_ ? sqlite3_errmsg(db_) : "cannot open database", {}};
    sqlite3_close(db_);
    db_ = nullptr;
    return error;
  }
  // A lock held by another connection is waited for, up to 5 seconds, before a statement fails as
  // busy.
  sqlite3_busy_timeout(db_, 5000);
  bool ok =
      exec("PRAGMA foreign_keys = ON;") &&
      exec(
          "CREATE TABLE IF NOT EXISTS users ("
          " uid INTEGER PRIMARY KEY, account TEXT UNIQUE NOT NULL, salt BLOB NOT NULL, hash BLOB NOT NULL,"
          " name TEXT NOT NULL DEFAULT '', logo90 TEXT NOT NULL DEFAULT '', logo120 TEXT NOT NULL DEFAULT '',"
          " state TEXT NOT NULL DEFAULT '', birthday TEXT NOT NULL DEFAULT '', sex INTEGER NOT NULL DEFAULT "
          "0,"
          " semi INTEGER NOT NULL DEFAULT 0, online INTEGER NOT NULL DEFAULT 0,"
          " type INTEGER NOT NULL DEFAULT 0);") &&
      exec(
          "CREATE TABLE IF NOT EXISTS friends ("
          " uid INTEGER NOT NULL REFERENCES users(uid), fuid INTEGER NOT NULL REFERENCES users(uid),"
          " PRIMARY KEY (uid, fuid));") &&
      exec(
          "CREATE TABLE IF NOT EXISTS tokens ("
          " token TEXT PRIMARY KEY, secret TEXT NOT NULL, uid INTEGER NOT NULL REFERENCES users(uid));") &&
      exec(
          "CREATE TABLE IF NOT EXISTS records ("
          " id INTEGER PRIMARY KEY, uid INTEGER NOT NULL REFERENCES users(uid), content TEXT NOT NULL,"
          " privacy INTEGER NOT NULL, status INTEGER NOT NULL, location TEXT, lat TEXT, lon TEXT,"
          " picurl TEXT, audio_length INTEGER, audio_format TEXT, picture BLOB, picture_type TEXT,"
          " audio BLOB);") &&
      exec(
          "CREATE TABLE IF NOT EXISTS photos ("
          " id INTEGER PRIMARY KEY, uid INTEGER NOT NULL REFERENCES users(uid), title TEXT NOT NULL,"
          " srcfilename TEXT NOT NULL, albumname TEXT NOT NULL, albumid INTEGER NOT NULL,"
          " picture BLOB NOT NULL, picture_type TEXT NOT NULL);");
  // AUTOINCREMENT keeps SQLite from giving out a batch number again, even after its row is gone.
  ok = ok && exec("CREATE TABLE IF NOT EXISTS stat_batches (batch INTEGER PRIMARY KEY AUTOINCREMENT);") &&
       exec(
           "CREATE TABLE IF NOT EXISTS stat_entries ("
           " batch INTEGER NOT NULL REFERENCES stat_batches(batch), position INTEGER NOT NULL,"
           " logtype TEXT NOT NULL, ctime TEXT NOT NULL, action TEXT NOT NULL, actionvalue TEXT NOT NULL,"
           " json TEXT NOT NULL, PRIMARY KEY (batch, position));") &&
       exec(
           "CREATE TABLE IF NOT EXISTS feed_items ("
           " id INTEGER PRIMARY KEY, owner INTEGER NOT NULL, ctime INTEGER NOT NULL, json TEXT NOT NULL);") &&
       exec("CREATE INDEX IF NOT EXISTS feed_by_owner ON feed_items (owner, ctime DESC, id DESC);") &&
       exec(
           "CREATE TABLE IF NOT EXISTS albums ("
           " id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, title TEXT NOT NULL, description TEXT NOT "
           "NULL);") &&
       exec(
           "CREATE TABLE IF NOT EXISTS diaries ("
           " id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, title TEXT NOT NULL, content TEXT NOT NULL,"
           " location TEXT, lat TEXT, lon TEXT);") &&
       exec(
           "CREATE TABLE IF NOT EXISTS instant_lines ("
           " id INTEGER PRIMARY KEY, key TEXT NOT NULL, uid TEXT NOT NULL, objid TEXT NOT NULL);") &&
       exec(
           "CREATE TABLE IF NOT EXISTS install_pings ("
           " id INTEGER PRIMARY KEY, udid TEXT NOT NULL, devicename TEXT);") &&
       exec(
           "CREATE TABLE IF NOT EXISTS splash_items ("
           " id INTEGER PRIMARY KEY, image TEXT NOT NULL, action_link TEXT NOT NULL, action_type TEXT NOT "
           "NULL);") &&
       exec(
           "CREATE TABLE IF NOT EXISTS likes ("
           " uid INTEGER NOT NULL, kind TEXT NOT NULL, grp TEXT NOT NULL, item TEXT NOT NULL,"
           " PRIMARY KEY (uid, kind, grp, item));");
  // A database file made before album privacy and the demo world's album photos existed.
  for (const char* column : {"privacy INTEGER NOT NULL DEFAULT 0", "password TEXT NOT NULL DEFAULT ''",
                             "seeded INTEGER NOT NULL DEFAULT 0"})
    exec(("ALTER TABLE albums ADD COLUMN " + std::string(column) + ";").c_str());
  // A database file made before diary privacy existed.
  for (const char* column : {"privacy INTEGER NOT NULL DEFAULT 0", "password TEXT NOT NULL DEFAULT ''",
                             "ctime INTEGER NOT NULL DEFAULT 0"})
    exec(("ALTER TABLE diaries ADD COLUMN " + std::string(column) + ";").c_str());
  // The results of the ALTER statements do not enter `ok`: on a file that already has the column
  // SQLite reports an error, and opening must go on. In visits the three-column key stores one
  // visitor at one moment once.
  ok = ok && exec(
                 "CREATE TABLE IF NOT EXISTS visits (host INTEGER NOT NULL, visitor INTEGER NOT NULL,"
                 " time INTEGER NOT NULL, PRIMARY KEY (host, visitor, time));");
  // A database file made before the online state and the account type existed.
  for (const char* column : {"online", "type"})
    exec(("ALTER TABLE users ADD COLUMN " + std::string(column) + " INTEGER NOT NULL DEFAULT 0;").c_str());
  ok = ok && createSettingsTables();
  ok = ok && createGameTables();
  ok = ok && createCommentTables();
  ok = ok && exec(
                 "CREATE TABLE IF NOT EXISTS keyed_answers (uid INTEGER NOT NULL, key TEXT NOT NULL,"
                 " answer TEXT NOT NULL, PRIMARY KEY (uid, key));");
  ok = ok && exec(
                 "CREATE TABLE IF NOT EXISTS media (id INTEGER PRIMARY KEY, type TEXT NOT NULL,"
                 " bytes BLOB NOT NULL);");
  ok = ok && exec(
                 "CREATE TABLE IF NOT EXISTS repaste_marks (kind TEXT NOT NULL, uid INTEGER NOT NULL, item "
                 "INTEGER NOT NULL,"
                 " PRIMARY KEY (kind, uid, item));");
  // Here db_ stays open, unlike after a failed open above, and the destructor closes it.
  if (!ok) return base::Error{kErrorDomain, sqlite3_errcode(db_), sqlite3_errmsg(db_), {}};
  return {};
}

// Takes no lock, because addUser and addPeople call it while holding theirs. Gives the new uid, or
// nothing when the uid or the account is taken or the insert fails.
std::optional<std::int64_t> SandboxDatabase::insertUser(const UserRow& user,
                                                        const std::optional<std::string>& password) {
  // Without a password the hash is empty: no password ever matches it.
  std::vector<std::uint8_t> salt, hash;
  if (password) {
    // A fresh salt for each user, so equal passwords are stored as different hashes.
    salt = base::randomBytes(16);
    hash = passwordHash(*password, salt);
  }
  Statement s(
      db_,
      "INSERT INTO users (uid, account, salt, hash, name, logo90, logo120, state, birthday, sex, semi,"
      " online, type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"
      " ON CONFLICT DO NOTHING");
  // Left unbound, the key is NULL and SQLite assigns the next uid itself.
  if (user.uid > 0) s.bind(1, user.uid);
  s.bind(2, user.account)
      .bindBlob(3, salt)
      .bindBlob(4, hash)
      .bind(5, user.name)
      .bind(6, user.logo90)
      .bind(7, user.logo120)
      .bind(8, user.state)
      .bind(9, user.birthday)
      .bind(10, std::int64_t{user.sex})
      .bind(11, std::int64_t{user.semi ? 1 : 0})
      .bind(12, std::int64_t{user.online})
      .bind(13, std::int64_t{user.type});
  // DO NOTHING makes a conflict look like success, so the change count has to show whether a row
  // was added. Without that check the last row id would belong to some earlier insert.
  if (!s.run() || sqlite3_changes(db_) == 0) return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

std::optional<std::int64_t> SandboxDatabase::addUser(const UserRow& user, const std::string& password) {
  std::lock_guard lock(mutex_);
  return insertUser(user, password);
}

// One transaction for the whole list: either the new people are all added or none is. They get no
// password, so checkPassword refuses them.
bool SandboxDatabase::addPeople(const std::vector<UserRow>& people) {
  std::lock_guard lock(mutex_);
  if (!exec("BEGIN")) return false;
  bool ok = true;
  for (const auto& person : people) {
    // An account that is there already stays as it is.
    Statement known(db_, "SELECT 1 FROM users WHERE uid = ?1 OR account = ?2");
    if (known.bind(1, person.uid).bind(2, person.account).step()) continue;
    // The insert stands before `&& ok`, so it still runs after an earlier failure; ok stays false
    // once it is false.
    ok = insertUser(person, std::nullopt).has_value() && ok;
  }
  // A ROLLBACK that works gives true from exec, so `&& ok` is needed to report the failure. The
  // other batch writers that end this way rely on the same.
  return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

// Takes no lock of its own, since addFriendships does.
bool SandboxDatabase::addFriendship(std::int64_t a, std::int64_t b) { return addFriendships({{a, b}}); }

bool SandboxDatabase::addFriendships(const std::vector<std::pair<std::int64_t, std::int64_t>>& pairs) {
  std::lock_guard lock(mutex_);
  if (!exec("BEGIN")) return false;
  bool ok = true;
  for (auto [a, b] : pairs) {
    // A friendship is two rows, one in each direction, so friendsOf and areFriends need to look
    // from one side only. OR IGNORE passes over pairs already there but not a broken foreign key:
    // an unknown uid fails and undoes the whole list.
    Statement s(db_, "INSERT OR IGNORE INTO friends (uid, fuid) VALUES (?1, ?2), (?2, ?1)");
    ok = s.bind(1, a).bind(2, b).run() && ok;
  }
  return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

std::optional<UserRow> SandboxDatabase::userByAccount(const std::string& account) {
  std::lock_guard lock(mutex_);
  // The joined string lives until the constructor has returned. That is enough, as the statement
  // is compiled there and does not need the text afterwards.
  Statement s(db_, (std::string("SELECT ") + kUserColumns + " FROM users WHERE account = ?1").c_str());
  s.bind(1, account);
  if (!s.step()) return std::nullopt;
  return readUser(s);
}

std::optional<UserRow> SandboxDatabase::userById(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  Statement s(db_, (std::string("SELECT ") + kUserColumns + " FROM users WHERE uid = ?1").c_str());
  s.bind(1, uid);
  if (!s.step()) return std::nullopt;
  return readUser(s);
}

std::vector<UserRow> SandboxDatabase::friendsOf(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<UserRow> out;
  // Only the rows where uid is the asking user are read; the mirrored row serves the friend's own
  // list.
  Statement s(db_, (std::string("SELECT ") + kUserColumns +
                    " FROM users WHERE uid IN (SELECT fuid FROM friends WHERE uid = ?1) ORDER BY uid")
                       .c_str());
  s.bind(1, uid);
  while (s.step()) out.push_back(readUser(s));
  return out;
}

// Hashes the given password with the stored salt and compares the results; an unknown uid gives
// false.
bool SandboxDatabase::checkPassword(std::int64_t uid, const std::string& password) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT salt, hash FROM users WHERE uid = ?1");
  s.bind(1, uid);
  if (!s.step()) return false;
  auto salt = s.blob(0);
  auto stored = s.blob(1);
  auto given = passwordHash(password, salt);
  // The sizes are compared first: a user without a password has an empty hash, and 0 against 32
  // bytes ends the check there. CRYPTO_memcmp takes the same time wherever the bytes differ.
  return stored.size() == given.size() && CRYPTO_memcmp(stored.data(), given.data(), given.size()) == 0;
}

bool SandboxDatabase::setUserState(std::int64_t uid, const std::string& state) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "UPDATE users SET state = ?1 WHERE uid = ?2");
  // An UPDATE that matches no row still runs without error, so the change count tells an unknown
  // uid apart. Writing the same state again counts as a change and gives true.
  return s.bind(1, state).bind(2, uid).run() && sqlite3_changes(db_) > 0;
}

bool SandboxDatabase::completeProfile(std::int64_t uid, const std::string& name, int sex,
                                      const std::string& birthday) {
  std::lock_guard lock(mutex_);
  // Clears semi in the same statement that fills in the profile, so neither can be stored without
  // the other.
  Statement s(db_, "UPDATE users SET name = ?1, sex = ?2, birthday = ?3, semi = 0 WHERE uid = ?4");
  return s.bind(1, name).bind(2, std::int64_t{sex}).bind(3, birthday).bind(4, uid).run() &&
         sqlite3_changes(db_) > 0;
}

// Gives the id of the new record, or nothing when the insert fails, for instance for a uid that is
// not in users.
std::optional<std::int64_t> SandboxDatabase::addRecord(const RecordRow& r) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "INSERT INTO records (uid, content, privacy, status, location, lat, lon, picurl, audio_length,"
              " audio_format, picture, picture_type, audio)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  s.bind(1, r.uid).bind(2, r.content).bind(3, r.privacy).bind(4, r.status);
  // Unbound parameters stay NULL: a field the client did not send.
  if (r.location) s.bind(5, *r.location);
  if (r.lat) s.bind(6, *r.lat);
  if (r.lon) s.bind(7, *r.lon);
  if (r.picurl) s.bind(8, *r.picurl);
  if (r.audioLength) s.bind(9, *r.audioLength);
  if (r.audioFormat) s.bind(10, *r.audioFormat);
  // The type is stored only together with a picture; without one both columns stay NULL.
  if (!r.picture.empty()) s.bindBlob(11, r.picture).bind(12, r.pictureType);
  if (!r.audio.empty()) s.bindBlob(13, r.audio);
  if (!s.run()) return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

// Oldest first. The pictures and voice clips are loaded with each row, so the call costs as much
// as the stored media; recordAudio fetches one clip alone.
std::vector<RecordRow> SandboxDatabase::recordsOf(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<RecordRow> out;
  Statement s(
      db_,
      "SELECT id, uid, content, privacy, status, location, lat, lon, picurl, audio_length, audio_format,"
      " picture, picture_type, audio FROM records WHERE uid = ?1 ORDER BY id");
  s.bind(1, uid);
  while (s.step()) {
    RecordRow r;
    r.id = s.integer(0);
    r.uid = s.integer(1);
    r.content = s.text(2);
    r.privacy = s.integer(3);
    r.status = s.integer(4);
    r.location = s.optionalText(5);
    r.lat = s.optionalText(6);
    r.lon = s.optionalText(7);
    r.picurl = s.optionalText(8);
    // The NULL check keeps a length that was not sent apart from a length of 0.
    if (!s.isNull(9)) r.audioLength = s.integer(9);
    r.audioFormat = s.optionalText(10);
    r.picture = s.blob(11);
    // A record without a picture has NULL here, which reads as an empty type.
    r.pictureType = s.text(12);
    r.audio = s.blob(13);
    out.push_back(std::move(r));
  }
  return out;
}

// Gives nothing for an unknown record and for one without a clip, so a caller who gets a value has
// at least one byte.
std::optional<std::vector<std::uint8_t>> SandboxDatabase::recordAudio(std::int64_t id) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT audio FROM records WHERE id = ?1 AND audio IS NOT NULL");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  auto audio = s.blob(0);
  if (audio.empty()) return std::nullopt;
  return audio;
}

std::optional<std::int64_t> SandboxDatabase::addPhoto(const PhotoRow& p) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "INSERT INTO photos (uid, title, srcfilename, albumname, albumid, picture, picture_type)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  s.bind(1, p.uid).bind(2, p.title).bind(3, p.srcfilename).bind(4, p.albumname).bind(5, p.albumid);
  // The picture column is NOT NULL; bindBlob writes an empty picture as a blob of length zero, so
  // it passes.
  s.bindBlob(6, p.picture).bind(7, p.pictureType);
  if (!s.run()) return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

// In order of insertion, with the full picture bytes in each row.
std::vector<PhotoRow> SandboxDatabase::photosOf(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<PhotoRow> out;
  Statement s(db_,
              "SELECT id, uid, title, srcfilename, albumname, albumid, picture, picture_type FROM photos"
              " WHERE uid = ?1 ORDER BY id");
  s.bind(1, uid);
  while (s.step()) {
    PhotoRow p;
    p.id = s.integer(0);
    p.uid = s.integer(1);
    p.title = s.text(2);
    p.srcfilename = s.text(3);
    p.albumname = s.text(4);
    p.albumid = s.integer(5);
    p.picture = s.blob(6);
    p.pictureType = s.text(7);
    out.push_back(std::move(p));
  }
  return out;
}

std::optional<std::int64_t> SandboxDatabase::addAlbum(const AlbumRow& a) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "INSERT INTO albums (uid, title, description, privacy, password, seeded)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  s.bind(1, a.uid).bind(2, a.title).bind(3, a.description).bind(4, a.privacy).bind(5, a.password);
  // The seeded column holds the row's seededPhotos, and albumsOf reads it back as the last member.
  s.bind(6, a.seededPhotos);
  if (!s.run()) return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

std::vector<AlbumRow> SandboxDatabase::albumsOf(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<AlbumRow> out;
  Statement s(db_,
              "SELECT id, uid, title, description, privacy, password, seeded FROM albums WHERE uid = ?1"
              " ORDER BY id");
  s.bind(1, uid);
  // The rows are built by position, so the order of the selected columns must follow the order of
  // AlbumRow's members. The other readers that fill a row with braces depend on the same.
  while (s.step())
    out.push_back({s.integer(0), s.integer(1), s.text(2), s.text(3), static_cast<int>(s.integer(4)),
                   s.text(5), static_cast<int>(s.integer(6))});
  return out;
}

std::optional<std::int64_t> SandboxDatabase::addDiary(const DiaryRow& d) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "INSERT INTO diaries (uid, title, content, location, lat, lon, privacy, password, ctime)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  s.bind(1, d.uid).bind(2, d.title).bind(3, d.content);
  // Binds only a value that is present; an unbound parameter is stored as NULL and read back as
  // nothing by optionalText.
  auto optional = [&](int i, const std::optional<std::string>& v) {
    if (v) s.bind(i, *v);
  };
  optional(4, d.location);
  optional(5, d.lat);
  optional(6, d.lon);
  s.bind(7, d.privacy).bind(8, d.password);
  // A ctime of 0 stands for now and is replaced by the current time in whole seconds. Rows older
  // than the ctime column read 0, its default.
  s.bind(9, d.ctime ? d.ctime : static_cast<std::int64_t>(base::Clock::wallSeconds()));
  if (!s.run()) return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

std::vector<DiaryRow> SandboxDatabase::diariesOf(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<DiaryRow> out;
  Statement s(db_,
              "SELECT id, uid, title, content, location, lat, lon, privacy, password, ctime FROM diaries"
              " WHERE uid = ?1 ORDER BY id");
  s.bind(1, uid);
  // Columns 4 to 6 go through optionalText, so a place that was not sent does not come back as an
  // empty one.
  while (s.step())
    out.push_back({s.integer(0), s.integer(1), s.text(2), s.text(3), s.optionalText(4), s.optionalText(5),
                   s.optionalText(6), static_cast<int>(s.integer(7)), s.text(8), s.integer(9)});
  return out;
}

bool SandboxDatabase::addVisits(const std::vector<VisitRow>& visits) {
  std::lock_guard lock(mutex_);
  if (!exec("BEGIN")) return false;
  bool ok = true;
  for (const auto& v : visits) {
    // A visit with the same host, visitor and second as a stored one is skipped without failing
    // the batch, so adding the same list twice leaves the counts unchanged.
    Statement s(db_, "INSERT OR IGNORE INTO visits (host, visitor, time) VALUES (?1, ?2, ?3)");
    ok = s.bind(1, v.host).bind(2, v.visitor).bind(3, v.time).run() && ok;
  }
  return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

std::vector<VisitRow> SandboxDatabase::visitorsOf(std::int64_t host, std::int64_t before, std::int64_t n) {
  std::lock_guard lock(mutex_);
  // One row for each visitor, with the latest visit. The time limit is tested after grouping, on
  // that latest time: someone who came at 100 and 300 is not listed again for `before` 200,
  // because 300 is not below it. A `before` of 0 starts from the newest visit, and equal times are
  // ordered by visitor.
  Statement s(db_,
              "SELECT visitor, MAX(time) AS t FROM visits WHERE host = ?1 GROUP BY visitor"
              " HAVING ?2 = 0 OR t < ?2 ORDER BY t DESC, visitor LIMIT ?3");
  s.bind(1, host).bind(2, before).bind(3, n);
  std::vector<VisitRow> out;
  while (s.step()) out.push_back({host, s.integer(0), s.integer(1)});
  return out;
}

// Counts people, where visitCount counts visits: one person who came three times adds 1 here and 3
// there.
std::int64_t SandboxDatabase::visitorCount(std::int64_t host) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT COUNT(DISTINCT visitor) FROM visits WHERE host = ?1");
  s.bind(1, host);
  return s.step() ? s.integer(0) : 0;
}

std::int64_t SandboxDatabase::visitCount(std::int64_t host) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT COUNT(*) FROM visits WHERE host = ?1");
  s.bind(1, host);
  return s.step() ? s.integer(0) : 0;
}

bool SandboxDatabase::setUserLogo(std::int64_t uid, const std::string& url) {
  std::lock_guard lock(mutex_);
  // Both sizes get the same address, through the one parameter ?2.
  Statement s(db_, "UPDATE users SET logo90 = ?2, logo120 = ?2 WHERE uid = ?1");
  return s.bind(1, uid).bind(2, url).run() && sqlite3_changes(db_) > 0;
}

bool SandboxDatabase::removeFriendship(std::int64_t a, std::int64_t b) {
  std::lock_guard lock(mutex_);
  // Takes out both directions in one statement, so no half of a friendship remains. The result is
  // true when at least one row was deleted.
  Statement s(db_, "DELETE FROM friends WHERE (uid = ?1 AND fuid = ?2) OR (uid = ?2 AND fuid = ?1)");
  return s.bind(1, a).bind(2, b).run() && sqlite3_changes(db_) > 0;
}

bool SandboxDatabase::areFriends(std::int64_t a, std::int64_t b) {
  std::lock_guard lock(mutex_);
  // One direction is enough, as addFriendships writes both.
  Statement s(db_, "SELECT 1 FROM friends WHERE uid = ?1 AND fuid = ?2");
  s.bind(1, a).bind(2, b);
  return s.step();
}

TokenRow SandboxDatabase::issueToken(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  // Token and secret are 16 random bytes each, written as 32 hex characters. A new token does not
  // replace earlier ones, so a user can hold several sessions.
  TokenRow row{base::hexEncode(base::randomBytes(16)), base::hexEncode(base::randomBytes(16)), uid};
  Statement s(db_, "INSERT INTO tokens (token, secret, uid) VALUES (?1, ?2, ?3)");
  s.bind(1, row.token).bind(2, row.secret).bind(3, uid).run();
  return row;
}

std::optional<TokenRow> SandboxDatabase::token(const std::string& token) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT token, secret, uid FROM tokens WHERE token = ?1");
  s.bind(1, token);
  if (!s.step()) return std::nullopt;
  return TokenRow{s.text(0), s.text(1), s.integer(2)};
}

// Stores the entries under one new batch number, all of them or none. An empty list still uses up
// a number.
std::optional<std::int64_t> SandboxDatabase::addStatBatch(const std::vector<StatEntryRow>& entries) {
  std::lock_guard lock(mutex_);
  // IMMEDIATE takes the write lock at the start, so a busy database shows up here and not halfway
  // through the entries.
  if (!exec("BEGIN IMMEDIATE;")) return std::nullopt;
  bool ok = Statement(db_, "INSERT INTO stat_batches DEFAULT VALUES").run();
  // Read before the entries go in, because each entry's insert changes the connection's last row
  // id.
  std::int64_t batch = sqlite3_last_insert_rowid(db_);
  std::int64_t position = 0;
  for (const auto& e : entries) {
    // Stops at the first failure; what went in before it is undone below.
    if (!ok) break;
    Statement s(db_,
                "INSERT INTO stat_entries (batch, position, logtype, ctime, action, actionvalue, json)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // Positions count from 0 within the batch and give statEntries the order in which the entries
    // were sent.
    ok = s.bind(1, batch)
             .bind(2, position++)
             .bind(3, e.logtype)
             .bind(4, e.ctime)
             .bind(5, e.action)
             .bind(6, e.actionvalue)
             .bind(7, e.json)
             .run();
  }
  if (!ok) {
    exec("ROLLBACK;");
    return std::nullopt;
  }
  // After a failed COMMIT the transaction can still be open, and the next BEGIN on this connection
  // would then fail; the ROLLBACK ends it.
  if (!exec("COMMIT;")) {
    exec("ROLLBACK;");
    return std::nullopt;
  }
  return batch;
}

std::vector<StatEntryRow> SandboxDatabase::statEntries() {
  std::lock_guard lock(mutex_);
  std::vector<StatEntryRow> out;
  Statement s(
      db_,
      "SELECT batch, logtype, ctime, action, actionvalue, json FROM stat_entries ORDER BY batch, position");
  while (s.step()) out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5)});
  return out;
}

bool SandboxDatabase::addInstantLine(const InstantLineRow& line) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "INSERT INTO instant_lines (key, uid, objid) VALUES (?1, ?2, ?3)");
  return s.bind(1, line.key).bind(2, line.uid).bind(3, line.objid).run();
}

std::vector<InstantLineRow> SandboxDatabase::instantLines() {
  std::lock_guard lock(mutex_);
  std::vector<InstantLineRow> out;
  Statement s(db_, "SELECT key, uid, objid FROM instant_lines ORDER BY id");
  while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2)});
  return out;
}

bool SandboxDatabase::addInstallPing(const InstallPingRow& ping) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "INSERT INTO install_pings (udid, devicename) VALUES (?1, ?2)");
  s.bind(1, ping.udid);
  // A ping without a device name leaves the column NULL, and installPings gives it back as
  // nothing, not as an empty name.
  if (ping.devicename) s.bind(2, *ping.devicename);
  return s.run();
}

std::vector<InstallPingRow> SandboxDatabase::installPings() {
  std::lock_guard lock(mutex_);
  std::vector<InstallPingRow> out;
  // The middle column is 1 or 0 and decides whether the name is present, since text reads NULL as
  // an empty string.
  Statement s(db_, "SELECT udid, devicename IS NOT NULL, devicename FROM install_pings ORDER BY id");
  while (s.step())
    out.push_back({s.text(0), s.integer(1) ? std::optional<std::string>(s.text(2)) : std::nullopt});
  return out;
}

bool SandboxDatabase::addLike(std::int64_t uid, const std::string& kind, const std::string& group,
                              const std::string& item) {
  std::lock_guard lock(mutex_);
  // The four columns together are the key, so a repeated like adds no row. The result is then
  // false, as it is when the insert fails.
  Statement s(db_, "INSERT OR IGNORE INTO likes (uid, kind, grp, item) VALUES (?1, ?2, ?3, ?4)");
  return s.bind(1, uid).bind(2, kind).bind(3, group).bind(4, item).run() && sqlite3_changes(db_) > 0;
}

std::int64_t SandboxDatabase::likeCount(const std::string& kind, const std::string& group,
                                        const std::string& item) {
  std::lock_guard lock(mutex_);
  // With nobody liking the item COUNT still gives one row, holding 0; the 0 after the colon serves
  // a failed statement.
  Statement s(db_, "SELECT COUNT(*) FROM likes WHERE kind = ?1 AND grp = ?2 AND item = ?3");
  s.bind(1, kind).bind(2, group).bind(3, item);
  return s.step() ? s.integer(0) : 0;
}

bool SandboxDatabase::liked(std::int64_t uid, const std::string& kind, const std::string& group,
                            const std::string& item) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT 1 FROM likes WHERE uid = ?1 AND kind = ?2 AND grp = ?3 AND item = ?4");
  s.bind(1, uid).bind(2, kind).bind(3, group).bind(4, item);
  return s.step();
}

bool SandboxDatabase::addFeedItems(const std::vector<FeedItemRow>& items) {
  std::lock_guard lock(mutex_);
  if (!exec("BEGIN")) return false;
  bool ok = true;
  for (const auto& item : items) {
    // An item shown in several feeds is added once for each owner. authoredPage recognises the
    // copies by their identical JSON, so the text must be the same in each.
    Statement s(db_, "INSERT INTO feed_items (owner, ctime, json) VALUES (?1, ?2, ?3)");
    ok = s.bind(1, item.owner).bind(2, item.ctime).bind(3, item.json).run() && ok;
  }
  return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

std::vector<FeedItemRow> SandboxDatabase::feedPage(std::int64_t owner, std::int64_t before,
                                                   std::int64_t start, std::int64_t n) {
  std::lock_guard lock(mutex_);
  // Two ways of paging share this method. With `before` above 0 the page holds items older than
  // that time and `start` is not used; otherwise `start` rows are skipped. Both orders follow the
  // feed_by_owner index, with the id settling equal times.
  Statement s(db_, before > 0
                       ? "SELECT id, owner, ctime, json FROM feed_items WHERE owner = ?1 AND ctime < ?2"
                         " ORDER BY ctime DESC, id DESC LIMIT ?3"
                       : "SELECT id, owner, ctime, json FROM feed_items WHERE owner = ?1"
                         " ORDER BY ctime DESC, id DESC LIMIT ?3 OFFSET ?2");
  // ?2 is the time limit in the first statement and the offset in the second: before 0, start 20
  // and n 20 give the 21st to 40th items.
  s.bind(1, owner).bind(2, before > 0 ? before : start).bind(3, n);
  std::vector<FeedItemRow> rows;
  while (s.step()) rows.push_back({s.integer(0), s.integer(1), s.integer(2), s.text(3)});
  return rows;
}

std::vector<FeedItemRow> SandboxDatabase::authoredPage(std::int64_t fuid, std::int64_t before,
                                                       std::int64_t start, std::int64_t n) {
  std::lock_guard lock(mutex_);
  // An item posted to several feeds is the same JSON in each; its first row stands for it.
  Statement s(db_,
              "SELECT id, owner, ctime, json FROM feed_items WHERE id IN (SELECT MIN(id) FROM feed_items"
              " WHERE CAST(json_extract(json, '$.fuid') AS INTEGER) = ?1 GROUP BY json)"
              " AND (?2 = 0 OR ctime < ?2) ORDER BY ctime DESC, id DESC LIMIT ?3 OFFSET ?4");
  // The offset applies only without a time limit, as in feedPage. The CAST in the query lets an
  // fuid written as number or text match, while json_extract raises an error on malformed JSON, so
  // feed rows must hold text that parses.
  s.bind(1, fuid).bind(2, before).bind(3, n).bind(4, before > 0 ? 0 : start);
  std::vector<FeedItemRow> rows;
  while (s.step()) rows.push_back({s.integer(0), s.integer(1), s.integer(2), s.text(3)});
  return rows;
}

std::int64_t SandboxDatabase::feedCount(std::int64_t owner) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT COUNT(*) FROM feed_items WHERE owner = ?1");
  s.bind(1, owner);
  return s.step() ? s.integer(0) : 0;
}

// Deletes the author's matching items from all feeds at once and gives the number of rows, so an
// item copied to three feeds counts 3. 0 means no match, and nothing means the statement failed.
std::optional<std::int64_t> SandboxDatabase::removeFeedItems(const std::string& field, const std::string& id,
                                                             std::int64_t fuid) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "DELETE FROM feed_items WHERE CAST(json_extract(json, ?1) AS TEXT) = ?2"
              " AND CAST(json_extract(json, '$.fuid') AS INTEGER) = ?3");
  // The field name is quoted inside the JSON path, so "rid" becomes $."rid". An id stored as the
  // number 12 or the text "12" matches, because both are cast to text; an item without the field
  // gives NULL and is kept.
  if (!s.bind(1, "$.\"" + field + "\"").bind(2, id).bind(3, fuid).run()) return std::nullopt;
  return sqlite3_changes(db_);
}

std::int64_t SandboxDatabase::newestFeedTime(std::int64_t owner) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT MAX(ctime) FROM feed_items WHERE owner = ?1");
  s.bind(1, owner);
  // MAX over no rows still gives a row, holding NULL, which reads as 0: an empty feed has 0 as its
  // newest time.
  return s.step() ? s.integer(0) : 0;
}

// Called without holding mutex_, so that methods which take the lock can be used on this object
// while the seeding runs.
bool SandboxDatabase::seedDemoWorld() { return DemoWorld::seed(*this, base::Clock::wallSeconds()); }

std::vector<SplashRow> SandboxDatabase::splashItems() {
  std::lock_guard lock(mutex_);
  std::vector<SplashRow> out;
  Statement s(db_, "SELECT image, action_link, action_type FROM splash_items ORDER BY id");
  while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2)});
  return out;
}

// Replaces the whole list. Deleting and inserting share one transaction, so a failure leaves the
// former items in place; an empty list clears the table.
bool SandboxDatabase::setSplashItems(const std::vector<SplashRow>& items) {
  std::lock_guard lock(mutex_);
  if (!exec("BEGIN")) return false;
  bool ok = exec("DELETE FROM splash_items");
  for (const auto& item : items) {
    Statement s(db_, "INSERT INTO splash_items (image, action_link, action_type) VALUES (?1, ?2, ?3)");
    ok = s.bind(1, item.image).bind(2, item.actionLink).bind(3, item.actionType).run() && ok;
  }
  return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

// ---- Web games ----

bool SandboxDatabase::createGameTables() {
  // One row for each player and game, holding the best score. seq records in which order the
  // standing scores were set.
  return exec(
      "CREATE TABLE IF NOT EXISTS game_scores (game TEXT NOT NULL, uid INTEGER NOT NULL, score INTEGER NOT "
      "NULL, seq INTEGER NOT NULL, PRIMARY KEY (game, uid));");
}

bool SandboxDatabase::addGameScore(std::int64_t uid, const std::string& game, std::int64_t score) {
  std::lock_guard lock(mutex_);
  // A score replaces the stored one only when it is higher: after 50, a 40 changes nothing and an
  // 80 is kept with a new seq. An equal score keeps its old seq, and a score that is not kept
  // still gives true. seq counts on across all games.
  Statement s(db_,
              "INSERT INTO game_scores (game, uid, score, seq) VALUES (?1, ?2, ?3,"
              " (SELECT COALESCE(MAX(seq), 0) + 1 FROM game_scores))"
              " ON CONFLICT (game, uid) DO UPDATE SET score = excluded.score, seq = excluded.seq"
              " WHERE excluded.score > game_scores.score");
  return s.bind(1, game).bind(2, uid).bind(3, score).run();
}

std::vector<std::pair<std::int64_t, std::int64_t>> SandboxDatabase::gameRanking(const std::string& game) {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  // Among equal scores the lower seq comes first, so whoever reached the score earlier ranks
  // higher.
  Statement s(db_, "SELECT uid, score FROM game_scores WHERE game = ?1 ORDER BY score DESC, seq ASC");
  s.bind(1, game);
  while (s.step()) out.emplace_back(s.integer(0), s.integer(1));
  return out;
}

// ---- Client settings ----

bool SandboxDatabase::createSettingsTables() {
  // The keys decide what a second write does: push tokens, positions, push settings and client
  // versions keep one row for each key, while feedback, gifts and check-ins gain a row each time.
  return exec("CREATE TABLE IF NOT EXISTS push_tokens (uid INTEGER PRIMARY KEY, token TEXT NOT NULL);") &&
         exec(
             "CREATE TABLE IF NOT EXISTS push_configs ("
             " uid INTEGER NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (uid, key));") &&
         exec(
             "CREATE TABLE IF NOT EXISTS feedbacks (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, content "
             "TEXT NOT NULL);") &&
         exec(
             "CREATE TABLE IF NOT EXISTS sent_gifts (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL,"
             " fuid INTEGER NOT NULL, gid INTEGER NOT NULL, message TEXT NOT NULL, quiet INTEGER NOT "
             "NULL);") &&
         exec(
             "CREATE TABLE IF NOT EXISTS checkins (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, poiid TEXT "
             "NOT NULL, lat TEXT NOT NULL, lon TEXT NOT NULL, title TEXT NOT NULL, photo BLOB NOT NULL);") &&
         exec(
             "CREATE TABLE IF NOT EXISTS positions (uid INTEGER PRIMARY KEY, lat REAL NOT NULL, lon REAL NOT "
             "NULL);") &&
         exec(
             "CREATE TABLE IF NOT EXISTS client_versions ("
             " cid INTEGER PRIMARY KEY, version TEXT NOT NULL, tip TEXT NOT NULL, download TEXT NOT NULL);");
}

bool SandboxDatabase::setPushToken(std::int64_t uid, const std::string& token) {
  std::lock_guard lock(mutex_);
  // REPLACE drops the user's former token, so only the last one set is kept.
  Statement s(db_, "INSERT OR REPLACE INTO push_tokens (uid, token) VALUES (?1, ?2)");
  return s.bind(1, uid).bind(2, token).run();
}

std::optional<std::string> SandboxDatabase::pushToken(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT token FROM push_tokens WHERE uid = ?1");
  s.bind(1, uid);
  // Nothing when no token was ever set for the user, which differs from a stored empty token.
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

bool SandboxDatabase::setPushConfig(std::int64_t uid, const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  // Replaces one setting and leaves the user's other keys alone.
  Statement s(db_, "INSERT OR REPLACE INTO push_configs (uid, key, value) VALUES (?1, ?2, ?3)");
  return s.bind(1, uid).bind(2, key).bind(3, value).run();
}

std::vector<std::pair<std::string, std::string>> SandboxDatabase::pushConfig(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, std::string>> out;
  // Ordered by key, so the result does not depend on the order in which the settings were written.
  Statement s(db_, "SELECT key, value FROM push_configs WHERE uid = ?1 ORDER BY key");
  s.bind(1, uid);
  while (s.step()) out.emplace_back(s.text(0), s.text(1));
  return out;
}

bool SandboxDatabase::addFeedback(std::int64_t uid, const std::string& content) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "INSERT INTO feedbacks (uid, content) VALUES (?1, ?2)");
  return s.bind(1, uid).bind(2, content).run();
}

std::vector<std::string> SandboxDatabase::feedbacks(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  Statement s(db_, "SELECT content FROM feedbacks WHERE uid = ?1 ORDER BY id");
  s.bind(1, uid);
  while (s.step()) out.push_back(s.text(0));
  return out;
}

// Stores the gifts all together or not at all. Unlike the writers that collect `ok`, it leaves at
// the first failure, after ending the transaction itself. An empty list succeeds.
bool SandboxDatabase::addSentGifts(const std::vector<SentGiftRow>& rows) {
  std::lock_guard lock(mutex_);
  if (!exec("BEGIN;")) return false;
  for (const auto& r : rows) {
    Statement s(db_, "INSERT INTO sent_gifts (uid, fuid, gid, message, quiet) VALUES (?1, ?2, ?3, ?4, ?5)");
    if (!s.bind(1, r.uid)
             .bind(2, r.fuid)
             .bind(3, r.gid)
             .bind(4, r.message)
             .bind(5, std::int64_t{r.quiet})
             .run()) {
      exec("ROLLBACK;");
      return false;
    }
  }
  return exec("COMMIT;");
}

std::optional<std::int64_t> SandboxDatabase::addCheckIn(const CheckInRow& r) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "INSERT INTO checkins (uid, poiid, lat, lon, title, photo) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  // The photo column is NOT NULL, so a check-in without a photo is stored with a blob of length
  // zero.
  if (!s.bind(1, r.uid)
           .bind(2, r.poiid)
           .bind(3, r.lat)
           .bind(4, r.lon)
           .bind(5, r.title)
           .bindBlob(6, r.photo)
           .run())
    return std::nullopt;
  return static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_));
}

std::vector<CheckInRow> SandboxDatabase::checkInsOf(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<CheckInRow> out;
  Statement s(db_, "SELECT id, uid, poiid, lat, lon, title, photo FROM checkins WHERE uid = ?1 ORDER BY id");
  s.bind(1, uid);
  while (s.step())
    out.push_back({s.integer(0), s.integer(1), s.text(2), s.text(3), s.text(4), s.text(5), s.blob(6)});
  return out;
}

bool SandboxDatabase::setPosition(std::int64_t uid, double lat, double lon) {
  std::lock_guard lock(mutex_);
  // One position for each user; a new one takes the place of the last.
  Statement s(db_, "INSERT OR REPLACE INTO positions (uid, lat, lon) VALUES (?1, ?2, ?3)");
  return s.bind(1, uid).bindReal(2, lat).bindReal(3, lon).run();
}

bool SandboxDatabase::removePosition(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  // Gives true also when no position was stored, because the change count is not asked, unlike in
  // removeFriendship.
  Statement s(db_, "DELETE FROM positions WHERE uid = ?1");
  return s.bind(1, uid).run();
}

std::optional<std::pair<double, double>> SandboxDatabase::positionOf(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT lat, lon FROM positions WHERE uid = ?1");
  s.bind(1, uid);
  // Nothing when the user has no stored position, so 0, 0 remains a valid place.
  if (!s.step()) return std::nullopt;
  return std::make_pair(s.real(0), s.real(1));
}

std::vector<SentGiftRow> SandboxDatabase::sentGiftsOf(std::int64_t uid) {
  std::lock_guard lock(mutex_);
  std::vector<SentGiftRow> out;
  Statement s(db_, "SELECT id, uid, fuid, gid, message, quiet FROM sent_gifts WHERE uid = ?1 ORDER BY id");
  s.bind(1, uid);
  while (s.step())
    out.push_back(
        {s.integer(0), s.integer(1), s.integer(2), s.integer(3), s.text(4), static_cast<int>(s.integer(5))});
  return out;
}

bool SandboxDatabase::setClientVersion(const ClientVersionRow& row) {
  std::lock_guard lock(mutex_);
  // Keyed by cid: a second row for the same client replaces its version, tip and download
  // together.
  Statement s(db_,
              "INSERT OR REPLACE INTO client_versions (cid, version, tip, download) VALUES (?1, ?2, ?3, ?4)");
  return s.bind(1, row.cid).bind(2, row.version).bind(3, row.tip).bind(4, row.download).run();
}

bool SandboxDatabase::clearClientVersions() {
  std::lock_guard lock(mutex_);
  return exec("DELETE FROM client_versions;");
}

std::vector<ClientVersionRow> SandboxDatabase::clientVersions() {
  std::lock_guard lock(mutex_);
  std::vector<ClientVersionRow> out;
  Statement s(db_, "SELECT cid, version, tip, download FROM client_versions ORDER BY cid");
  while (s.step()) out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3)});
  return out;
}

}  // namespace sandbox

namespace sandbox {

// Run by open while it holds the lock. AUTOINCREMENT keeps comment ids from being given out twice,
// which matters because a comment's thread can hold another comment's id.
bool SandboxDatabase::createCommentTables() {
  return exec(
             "CREATE TABLE IF NOT EXISTS comments (id INTEGER PRIMARY KEY AUTOINCREMENT, appid TEXT NOT NULL,"
             " objid TEXT NOT NULL, uid INTEGER NOT NULL, thread INTEGER NOT NULL, content TEXT NOT NULL,"
             " ctime INTEGER NOT NULL);") &&
         exec(
             "CREATE TABLE IF NOT EXISTS forwards (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
             " appid TEXT NOT NULL, objid TEXT NOT NULL, uid INTEGER NOT NULL, content TEXT NOT NULL,"
             " ctime INTEGER NOT NULL);");
}

// True only when the mark is new, so one call both tests and sets it and no other call on this
// object can come between. False means that it was there already or that the insert failed.
bool SandboxDatabase::addRepasteMark(const std::string& kind, std::int64_t uid, std::int64_t item) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "INSERT OR IGNORE INTO repaste_marks (kind, uid, item) VALUES (?1, ?2, ?3)");
  return s.bind(1, kind).bind(2, uid).bind(3, item).run() && sqlite3_changes(db_) > 0;
}

bool SandboxDatabase::hasRepasteMark(const std::string& kind, std::int64_t uid, std::int64_t item) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT 1 FROM repaste_marks WHERE kind = ?1 AND uid = ?2 AND item = ?3");
  s.bind(1, kind).bind(2, uid).bind(3, item);
  return s.step();
}

std::optional<std::int64_t> SandboxDatabase::addComment(const CommentRow& c) {
  std::lock_guard lock(mutex_);
  Statement s(
      db_,
      "INSERT INTO comments (appid, objid, uid, thread, content, ctime) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  // The thread and the time are stored as the caller gives them; neither is checked or filled in
  // here.
  s.bind(1, c.appid).bind(2, c.objid).bind(3, c.uid).bind(4, c.thread).bind(5, c.content).bind(6, c.ctime);
  if (!s.run()) return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

std::vector<CommentRow> SandboxDatabase::commentsOf(const std::string& appid, const std::string& objid) {
  std::lock_guard lock(mutex_);
  std::vector<CommentRow> out;
  // Oldest first, in contrast to forwardsOf, which lists the newest first.
  Statement s(
      db_,
      "SELECT id, appid, objid, uid, thread, content, ctime FROM comments WHERE appid = ?1 AND objid = ?2"
      " ORDER BY id");
  s.bind(1, appid).bind(2, objid);
  while (s.step())
    out.push_back({s.integer(0), s.text(1), s.text(2), s.integer(3), s.integer(4), s.text(5), s.integer(6)});
  return out;
}

std::optional<CommentRow> SandboxDatabase::commentById(std::int64_t id) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT id, appid, objid, uid, thread, content, ctime FROM comments WHERE id = ?1");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return CommentRow{s.integer(0), s.text(1), s.text(2), s.integer(3), s.integer(4), s.text(5), s.integer(6)};
}

// The kind is stored with the forward, and forwardsOf asks for one kind at a time, so two kinds
// for the same item stay separate lists.
std::optional<std::int64_t> SandboxDatabase::addForward(const ForwardRow& f) {
  std::lock_guard lock(mutex_);
  Statement s(
      db_, "INSERT INTO forwards (kind, appid, objid, uid, content, ctime) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  s.bind(1, f.kind).bind(2, f.appid).bind(3, f.objid).bind(4, f.uid).bind(5, f.content).bind(6, f.ctime);
  if (!s.run()) return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

std::vector<ForwardRow> SandboxDatabase::forwardsOf(const std::string& kind, const std::string& appid,
                                                    const std::string& objid) {
  std::lock_guard lock(mutex_);
  std::vector<ForwardRow> out;
  Statement s(
      db_,
      "SELECT id, kind, appid, objid, uid, content, ctime FROM forwards WHERE kind = ?1 AND appid = ?2"
      " AND objid = ?3 ORDER BY id DESC");
  s.bind(1, kind).bind(2, appid).bind(3, objid);
  while (s.step())
    out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), s.integer(4), s.text(5), s.integer(6)});
  return out;
}

// Writes the comments, forwards and likes of many items in one transaction, so a failure in one
// item undoes them all.
bool SandboxDatabase::addItemActivity(const std::vector<ItemActivityRow>& items) {
  std::lock_guard lock(mutex_);
  if (!exec("BEGIN")) return false;
  bool ok = true;
  for (const auto& item : items) {
    // Row ids of this item's comments in list order; it starts empty for each item, so a reply can
    // refer only to its own item's comments.
    std::vector<std::int64_t> ids;
    for (const auto& c : item.comments) {
      // replyTo is a position in the list and is turned into the row id stored there. If the first
      // comment got id 41, a second one with replyTo 0 is stored with thread 41. A negative
      // position, or one not yet inserted, gives thread 0.
      std::int64_t thread =
          c.replyTo >= 0 && static_cast<std::size_t>(c.replyTo) < ids.size() ? ids[c.replyTo] : 0;
      Statement s(
          db_,
          "INSERT INTO comments (appid, objid, uid, thread, content, ctime) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
      ok = s.bind(1, item.appid)
               .bind(2, item.objid)
               .bind(3, c.uid)
               .bind(4, thread)
               .bind(5, c.content)
               .bind(6, c.ctime)
               .run() &&
           ok;
      // Taken right after the insert, before another one changes it, and once for each comment, so
      // positions in ids match positions in the list.
      ids.push_back(sqlite3_last_insert_rowid(db_));
    }
    for (const auto& f : item.forwards) {
      Statement s(
          db_,
          "INSERT INTO forwards (kind, appid, objid, uid, content, ctime) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
      ok = s.bind(1, f.kind)
               .bind(2, item.appid)
               .bind(3, item.objid)
               .bind(4, f.uid)
               .bind(5, f.content)
               .bind(6, f.ctime)
               .run() &&
           ok;
    }
    for (auto uid : item.likers) {
      // The appid goes into the group column under the kind 'praise', so liked and likeCount find
      // these rows when asked with that kind and the appid as group.
      Statement s(db_, "INSERT OR IGNORE INTO likes (uid, kind, grp, item) VALUES (?1, 'praise', ?2, ?3)");
      ok = s.bind(1, uid).bind(2, item.appid).bind(3, item.objid).run() && ok;
    }
  }
  return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

std::optional<std::int64_t> SandboxDatabase::addMedia(const std::string& contentType,
                                                      const std::string& bytes) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "INSERT INTO media (type, bytes) VALUES (?1, ?2)");
  // The string is copied into a byte vector because bindBlob takes one; as a blob the content
  // keeps zero bytes and may be empty.
  if (!s.bind(1, contentType).bindBlob(2, std::vector<std::uint8_t>(bytes.begin(), bytes.end())).run())
    return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

// Gives the content type first and the bytes second, or nothing for an unknown id.
std::optional<std::pair<std::string, std::string>> SandboxDatabase::media(std::int64_t id) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT type, bytes FROM media WHERE id = ?1");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  auto bytes = s.blob(1);
  return std::make_pair(s.text(0), std::string(bytes.begin(), bytes.end()));
}

std::optional<std::string> SandboxDatabase::keyedAnswer(std::int64_t uid, const std::string& key) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT answer FROM keyed_answers WHERE uid = ?1 AND key = ?2");
  s.bind(1, uid).bind(2, key);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

// The first answer for a user and key stays: a later call changes nothing and still gives true. To
// learn which answer holds, read it back with keyedAnswer.
bool SandboxDatabase::keepKeyedAnswer(std::int64_t uid, const std::string& key, const std::string& answer) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "INSERT OR IGNORE INTO keyed_answers (uid, key, answer) VALUES (?1, ?2, ?3)");
  return s.bind(1, uid).bind(2, key).bind(3, answer).run();
}

bool SandboxDatabase::setKeyedAnswer(std::int64_t uid, const std::string& key, const std::string& answer) {
  std::lock_guard lock(mutex_);
  // Overwrites the answer that keepKeyedAnswer would have left in place.
  Statement s(db_, "INSERT OR REPLACE INTO keyed_answers (uid, key, answer) VALUES (?1, ?2, ?3)");
  return s.bind(1, uid).bind(2, key).bind(3, answer).run();
}

}  // namespace sandbox
