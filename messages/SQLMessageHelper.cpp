/*
 * Stores private messages in SQLite through a DatabaseQueue that the caller gets from open and
 * passes back in; the class keeps no state of its own. Each partner has a row in _t_msg_user_list
 * and a detail table that is made on the first insert, so the code that reads, updates or deletes
 * messages checks first that the table exists. The two inserts write the partner's row and the
 * message in one transaction. The conversation list combines the two kinds of table row by row and
 * drops partners without messages, while the query for one partner pages backwards by _ctime.
 */
#include "messages/SQLMessageHelper.h"

#include <limits>

#include "core/ZEBaseData.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"

namespace {

using base::Value;

bool isDigitId(const std::string& text) { return ZEBaseData::isSafeUserId(text); }

// The user row of a message object's "user" (or of a friend's information).
bool replaceUser(base::Database& db, const ZEJson& user, std::int64_t time) {
  // REPLACE removes an existing row with the same _uid and writes a new one. The columns not named
  // here, _var1 to _var3, therefore fall back to NULL, and _new_time takes the given time even if
  // the stored one was later.
  return db
      .execute(
          "REPLACE INTO _t_msg_user_list(_uid, _faceid, _name, _sex, _type, _logo, _cover, _syscover, "
          "_new_time) "
          "VALUES(:uid, :faceid, :name, :sex, :type, :logo, :cover, :syscover, :ctime)",
          *base::Dictionary::make({{"uid", user.getLongLongForKey("uid")},
                                   {"faceid", user.getLongLongForKey("faceid")},
                                   {"name", std::string(user.getStringForKey("name"))},
                                   {"sex", user.getIntForKey("sex")},
                                   {"type", user.getIntForKey("type")},
                                   {"logo", std::string(user.getStringForKey("logo"))},
                                   {"cover", std::string(user.getStringForKey("cover"))},
                                   {"syscover", user.getIntForKey("syscover")},
                                   {"ctime", time}}))
      .ok();
}

// The message body is stored as JSON text and parsed again by the queries. `sender` goes into
// _uid, which those queries compare with the partner's uid to tell the two sides apart.
bool insertMessage(base::Database& db, const std::string& table, const ZEJson& message, std::int64_t sender) {
  // The detail table appears with a partner's first message. SQL can't bind a table name as a
  // parameter, so `table` is joined into the text and must come from tableNameMessageDetail. The
  // INSERT below fails on a _newsid already stored, because that column is UNIQUE.
  if (!db.execute(SQLMessageHelper::sqlCreateMessageDetailTable(table)).ok()) return false;
  return db
      .execute("INSERT INTO " + table +
                   " (_newsid, _content, _uid, _ctime, _has_read) VALUES(:newsid, :message, :uid, :ctime, "
                   ":has_read)",
               *base::Dictionary::make({{"newsid", message.getLongLongForKey("newsid")},
                                        {"message", message.getJsonForKey("message").toJsonString()},
                                        {"uid", sender},
                                        {"ctime", message.getLongLongForKey("ctime")},
                                        {"has_read", message.getIntForKey("has_read")}}))
      .ok();
}

}  // namespace

// Both ids become part of the path, one as a folder and one in the file name, so text that fails
// the id check gets no path. For "12" and "3" the path ends in 12/msg_3.db.
std::optional<std::filesystem::path> SQLMessageHelper::messageFile(const std::string& uid,
                                                                   const std::string& faceid) {
  if (!isDigitId(uid) || !isDigitId(faceid)) return std::nullopt;
  return base::Paths::documentsDir() / uid / ("msg_" + faceid + ".db");
}

std::shared_ptr<base::DatabaseQueue> SQLMessageHelper::open(const std::filesystem::path& file) {
  // The folder must exist before the queue is made, since SQLite doesn't create missing folders.
  if (!base::FileUtil::makeDirs(file.parent_path())) return nullptr;
  // A file made anew after damage gets its tables again.
  auto queue = base::DatabaseQueue::make(file, "private messages", [](base::Database& db) {
    (void)db.executeScript(sqlConstructInitalTables());
  });
  // The script's own result is dropped above, so success is judged by whether the user table, the
  // second one the script makes, is there.
  bool made =
      queue->sync([](base::Database& db) { return db.isOpen() && db.tableExists("_t_msg_user_list"); });
  return made ? queue : nullptr;
}

std::string SQLMessageHelper::sqlCreateMetaTable() {
  return "CREATE TABLE IF NOT EXISTS _t_db_meta (_id INTEGER PRIMARY KEY AUTOINCREMENT, _db_version INTEGER, "
         "_var1 "
         "TEXT, _var2 TEXT, _var3 TEXT)";
}

// _uid is the primary key, which is what lets REPLACE keep a single row per partner.
std::string SQLMessageHelper::sqlCreateMessageUserTable() {
  return "CREATE TABLE IF NOT EXISTS _t_msg_user_list (_uid INTEGER PRIMARY KEY, _faceid INTEGER, _name "
         "TEXT, _sex "
         "INTEGER, _type INTEGER, _logo TEXT, _cover TEXT, _syscover INTEGER, _new_time INTEGER, _var1 TEXT, "
         "_var2 "
         "TEXT, _var3 TEXT)";
}

// Both statements use IF NOT EXISTS, so running the script on a file that already has its tables
// changes nothing.
std::string SQLMessageHelper::sqlConstructInitalTables() {
  return sqlCreateMetaTable() + ";" + sqlCreateMessageUserTable() + ";";
}

// Taking a number and refusing zero and negatives means that only digits follow the prefix; the
// callers rely on this when they join the name into SQL. For 42 the name is _t_msg_detail_42.
std::optional<std::string> SQLMessageHelper::tableNameMessageDetail(std::int64_t uid) {
  if (uid <= 0) return std::nullopt;
  return "_t_msg_detail_" + std::to_string(uid);
}

// _newsid is UNIQUE, which blocks duplicates on insert and also limits updateSuccSendMessage.
std::string SQLMessageHelper::sqlCreateMessageDetailTable(const std::string& table) {
  return "CREATE TABLE IF NOT EXISTS " + table +
         "(_id INTEGER PRIMARY KEY AUTOINCREMENT, _newsid INTEGER UNIQUE, _content TEXT, _uid INTEGER, "
         "_ctime "
         "INTEGER, _has_read INTEGER DEFAULT 0, _var1 TEXT, _var2 TEXT, _var3 TEXT)";
}

// For a received message the sender is the partner, so the uid in "user" picks the table, keys the
// partner's row and is stored as the sender.
bool SQLMessageHelper::insertOrUpdateMessageInfo(const ZEJson& message, base::DatabaseQueue* queue) {
  if (!queue || !message.json().isDictionary()) return false;
  const ZEJson& user = message.getJsonForKey("user");
  auto table = tableNameMessageDetail(user.getLongLongForKey("uid"));
  if (!table) return false;
  return queue
      ->inTransaction([&](base::Database& db) {
        // The partner's row is written first; if that fails, the message isn't attempted and the
        // transaction's function returns false.
        return replaceUser(db, user, message.getLongLongForKey("ctime")) &&
               insertMessage(db, *table, message, user.getLongLongForKey("uid"));
      })
      .ok();
}

// Here the sender and the partner differ: the table follows `friendUid`, while the stored sender
// is the uid in the message's "user". The partner's row is keyed by the uid inside `friendInfo`,
// so that must equal `friendUid`, or the row and the table won't belong together.
bool SQLMessageHelper::insertMeSendMessage(const ZEJson& message, std::int64_t friendUid,
                                           const ZEJson& friendInfo, base::DatabaseQueue* queue) {
  auto table = tableNameMessageDetail(friendUid);
  if (!queue || !table || !message.json().isDictionary()) return false;
  return queue
      ->inTransaction([&](base::Database& db) {
        return replaceUser(db, friendInfo, message.getLongLongForKey("ctime")) &&
               insertMessage(db, *table, message, message.getJsonForKey("user").getLongLongForKey("uid"));
      })
      .ok();
}

// Succeeds even when no row has this id, since a DELETE that matches nothing isn't an error; a
// missing table gives false. The partner's row and its _new_time are left as they were.
bool SQLMessageHelper::deleteMessageItem(std::int64_t newsid, std::int64_t friendUid,
                                         base::DatabaseQueue* queue) {
  auto table = tableNameMessageDetail(friendUid);
  if (!queue || !table) return false;
  return queue->sync([&](base::Database& db) {
    return db.tableExists(*table) &&
           db.execute("DELETE FROM " + *table + " WHERE _newsid=?", {Value(newsid)}).ok();
  });
}

bool SQLMessageHelper::deleteAllMessageOfUser(std::int64_t friendUid, base::DatabaseQueue* queue) {
  auto table = tableNameMessageDetail(friendUid);
  if (!queue || !table) return false;
  return queue
      ->inTransaction([&](base::Database& db) {
        // The table is emptied, not dropped. A partner who never had a table isn't a failure, and
        // the row in the user list is still removed.
        if (db.tableExists(*table) && !db.execute("DELETE FROM " + *table).ok()) return false;
        return db.execute("DELETE FROM _t_msg_user_list WHERE _uid=?", {Value(friendUid)}).ok();
      })
      .ok();
}

// Gives a stored message a new id: the row is found by `genuisId` and gets `newsid`. With newsid
// 900 and genuisId 5, the row with _newsid 5 becomes 900. It fails if another row in the table
// already has 900.
bool SQLMessageHelper::updateSuccSendMessage(std::int64_t newsid, std::int64_t genuisId,
                                             std::int64_t friendUid, base::DatabaseQueue* queue) {
  auto table = tableNameMessageDetail(friendUid);
  if (!queue || !table) return false;
  return queue->sync([&](base::Database& db) {
    return db.tableExists(*table) &&
           db.execute("UPDATE " + *table + " SET _newsid=? WHERE _newsid=?", {Value(newsid), Value(genuisId)})
               .ok();
  });
}

// Marks every unread row of the table, whoever sent it, in line with the unread count in the
// conversation list, which doesn't look at the sender either.
bool SQLMessageHelper::updateAllUnreadMessageOfUser(std::int64_t friendUid, base::DatabaseQueue* queue) {
  auto table = tableNameMessageDetail(friendUid);
  if (!queue || !table) return false;
  return queue->sync([&](base::Database& db) {
    return db.tableExists(*table) &&
           db.execute("UPDATE " + *table + " SET _has_read=1 WHERE _has_read=0").ok();
  });
}

// Partners are ordered by _new_time of their row, but the message shown is the one with the
// highest _ctime in their table. The two can differ, for example after the latest message was
// deleted. Without a queue the list is empty.
ZEJson SQLMessageHelper::queryMessageBoxListInDBQueue(base::DatabaseQueue* queue) {
  auto list = base::Array::make();
  if (!queue) return ZEJson::jsonWithObject(list);
  // Gives times such as 3月5日 09:07; the formatter is built once and reused.
  static const base::DateFormatter format("M'月'd'日' HH':'mm");
  queue->sync([&](base::Database& db) {
    // The partner rows are all copied out first, because the loop below may delete from the very
    // table this query reads.
    std::vector<base::DictionaryRef> users;
    auto rows = db.query(
        "SELECT _uid, _faceid, _name, _sex, _type, _logo, _new_time FROM _t_msg_user_list ORDER BY "
        "_new_time DESC");
    while (rows.ok() && rows->next()) users.push_back(rows->rowDictionary());
    for (const auto& user : users) {
      const std::int64_t uid = user->get("_uid").intValue();
      // A uid that gives no table name is treated like a partner without messages, and its row is
      // deleted below.
      auto table = tableNameMessageDetail(uid);
      std::optional<base::DictionaryRef> latest;
      if (table && db.tableExists(*table)) {
        auto last = db.query("SELECT _newsid, _content, _ctime, _uid FROM " + *table +
                             " ORDER BY _ctime DESC LIMIT 1");
        if (last.ok() && last->next()) latest = last->rowDictionary();
      }
      if (!latest) {
        // A partner without messages is forgotten.
        (void)db.execute("DELETE FROM _t_msg_user_list WHERE _uid=?", {Value(uid)});
        continue;
      }
      const auto& m = **latest;
      const std::int64_t ctime = m.get("_ctime").intValue();
      // `latest` is only set when `table` has a value, so using *table for the unread count is
      // valid here. "isMe" means that the stored sender isn't the partner.
      auto entry = base::Dictionary::make(
          {{"user", base::Dictionary::make({{"uid", uid},
                                            {"faceid", user->get("_faceid")},
                                            {"name", user->get("_name")},
                                            {"sex", user->get("_sex")},
                                            {"type", user->get("_type")},
                                            {"logo", user->get("_logo")}})},
           {"isMe", m.get("_uid").intValue() != uid},
           {"newsid", m.get("_newsid")},
           {"ctime", ctime},
           {"s_ctime", format.format(base::Date(static_cast<double>(ctime)))},
           {"unread", db.intForQuery("SELECT COUNT(*) FROM " + *table + " WHERE _has_read=0").value_or(0)}});
      ZEJson body = ZEJson::jsonWithJsonString(std::string(m.get("_content").stringValue()));
      // A body that doesn't parse to a container leaves the entry without "message", so readers of
      // the list can't count on that key.
      if (body.json().isContainer()) entry->set("message", body.json());
      list->push(entry);
    }
    return true;
  });
  return ZEJson::jsonWithObject(list);
}

// A null queue, an unusable uid or a limit below 1 gives nothing. A known partner whose table is
// missing still gives a result, with an empty list.
std::optional<ZEJson> SQLMessageHelper::queryMessagesOfUser(std::int64_t friendUid, std::int64_t beforeTime,
                                                            int limit, base::DatabaseQueue* queue) {
  auto table = tableNameMessageDetail(friendUid);
  if (!queue || !table || limit <= 0) return std::nullopt;
  return queue->sync([&](base::Database& db) -> std::optional<ZEJson> {
    auto partner =
        db.query("SELECT _uid, _faceid, _name, _sex, _type, _logo FROM _t_msg_user_list WHERE _uid=?",
                 {Value(friendUid)});
    if (!partner.ok() || !partner->next()) return std::nullopt;
    auto user = partner->rowDictionary();
    auto list = base::Array::make();
    // Stays at the maximum when no message is found, so an empty page reports that value as
    // "last_ctime".
    std::int64_t last = std::numeric_limits<std::int64_t>::max();
    bool more = false;
    if (db.tableExists(*table)) {
      // 0 stands for no upper bound, so it becomes the largest time for the _ctime<? test.
      const std::int64_t before = beforeTime == 0 ? std::numeric_limits<std::int64_t>::max() : beforeTime;
      // One row more than asked for is read, only to learn whether older messages exist: with a
      // limit of 20, the 21st row sets "has_more" and isn't added to the list.
      auto rows = db.query("SELECT _newsid, _content, _ctime, _uid FROM " + *table +
                               " WHERE _ctime<? ORDER BY _ctime DESC LIMIT ?",
                           {Value(before), Value(limit + 1)});
      while (rows.ok() && rows->next()) {
        if (static_cast<int>(list->count()) == limit) {
          more = true;
          break;
        }
        const bool fromPartner = rows->int64ForColumn("_uid") == friendUid;
        auto entry = base::Dictionary::make(
            {{"isMe", !fromPartner},
             {"newsid", rows->int64ForColumn("_newsid")},
             {"message", ZEJson::jsonWithJsonString(rows->stringForColumn("_content")).json()},
             {"ctime", rows->int64ForColumn("_ctime")}});
        // Only the partner's messages carry "user"; for the user's own, "isMe" has to do.
        if (fromPartner) entry->set("user", user);
        // Ends as the time of the oldest message in the page. Passed back as `beforeTime` it
        // fetches the next page, and the strict < keeps this message from coming twice.
        last = rows->int64ForColumn("_ctime");
        list->push(entry);
      }
    }
    return ZEJson::jsonWithObject(
        base::Dictionary::make({{"last_ctime", last}, {"list", list}, {"has_more", more}}));
  });
}
