/*
 * Keeps the signed-in user's chats in an SQLite file: one table of messages for each conversation,
 * a TotalChatHistory row with its time and unread count, and the records of multi-person chats.
 * Public methods get the file through queue(), which follows the current user, and do their SQL
 * inside sync. Messages enter through keepChats, which writes them and their conversation rows in
 * one transaction. knownTables_ remembers the tables already prepared in the open file, so that it
 * must be corrected whenever a table is dropped or another file is opened. Events go out after the
 * database work has ended.
 */
#include "messages/ZAChatDBManager.h"

#include <unordered_map>

#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZETask.h"
#include "messages/ChatKeys.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/base/Singleton.h"
#include "platform/base/Strings.h"

TAVELO_SHARED_INSTANCE(ZAChatDBManager, sharedInstance)

namespace {

// _id grows with each insert, so it gives messages with the same _chattime a fixed order; the
// reads sort by both.
constexpr const char* kMessageColumns =
    "(_id INTEGER PRIMARY KEY AUTOINCREMENT,_chatid TEXT ,_cmid TEXT, _content TEXT, _uid INTEGER, _chattime "
    "INTEGER, _has_read INTEGER DEFAULT 0, _isme  INTEGER DEFAULT 0, _ext TEXT)";

// The columns every message read selects, in this order.
constexpr const char* kMessageSelect =
    "SELECT _id, _chatid, _cmid, _content, _uid, _chattime, _has_read, _isme, _ext FROM ";

// The numbers are positions in kMessageSelect, so a column added or moved there must be followed
// here. Position 0, the _id, is not part of the record; getChatPage reads it, with the time at 5,
// for its cursor.
ZAChatJsonData recordFromRow(const base::Rows& row) {
  ZAChatJsonData r;
  r.chatId = row.stringAt(1);
  r.chatcmid = row.stringAt(2);
  r.contents = row.stringAt(3);
  r.uid = row.stringAt(4);
  r.time = static_cast<std::int32_t>(row.int64At(5));
  r.hasRead = row.int64At(6) != 0;
  r.isMeChat = row.int64At(7) != 0;
  r.extInfo = row.stringAt(8);
  return r;
}

// These rows come from SELECT *, so the columns are found by name and not by position.
ZEJson conversationFromRow(const base::Rows& row) {
  return ZEJson::jsonWithObject(
      base::Dictionary::make({{"_lastchattime", row.int64ForColumn("_lastchattime")},
                              {"_uid", row.stringForColumn("_uid")},
                              {"_groupid", row.stringForColumn("_groupid")},
                              {"_isgroup", row.int64ForColumn("_isgroup")},
                              {"_unreadmsgcount", row.int64ForColumn("_unreadmsgcount")},
                              {"_ext", row.stringForColumn("_ext")}}));
}

// The id stands under "uid" for both kinds of chat, so a listener needs "isgroup" to tell them
// apart.
base::Value clearedEvent(const std::string& id, bool isGroup) {
  return base::Dictionary::make({{"isgroup", isGroup ? 1 : 0}, {"uid", id}});
}

}  // namespace

// A table name cannot be bound as an SQL argument, so this check stands between an id and the
// statements joined from text. Group id "123T" gives "ChatGroup_123T", and single id "123" gives
// "ChatSingle_123". "123T" as a single id gives nothing, because the "T" is only taken off for a
// group.
std::optional<std::string> ZAChatDBManager::tableName(const std::string& id, bool isGroup) {
  std::string_view digits = id;
  // A multi-person chat's id is its number followed by "T".
  if (isGroup && !digits.empty() && digits.back() == 'T') digits.remove_suffix(1);
  if (!base::isDigits(digits)) return std::nullopt;
  std::string name = (isGroup ? "ChatGroup_" : "ChatSingle_") + id;
  if (!base::Database::isIdentifier(name)) return std::nullopt;
  return name;
}

// Names go into the SQL as text and must be identifiers; values are bound by the name of their
// column. The keys _gid and _ext give "( _gid, _ext) VALUES( :_gid, :_ext)". With replace set, a
// row with the same primary key is overwritten.
bool ZAChatDBManager::executeInsert(base::Database& db, const std::string& table,
                                    const base::Dictionary& params, bool replace) {
  if (!base::Database::isIdentifier(table) || params.empty()) return false;
  std::string columns, values;
  for (const auto& [key, value] : params.entries()) {
    if (!base::Database::isIdentifier(key)) return false;
    columns += " " + std::string(key) + ",";
    values += " :" + std::string(key) + ",";
  }
  // Takes off the comma after the last entry; the empty dictionary was turned away above, so there
  // is one.
  columns.pop_back();
  values.pop_back();
  std::string sql = std::string(replace ? "REPLACE INTO " : "INSERT INTO ") + table + "(" + columns +
                    ") VALUES(" + values + ")";
  return db.execute(sql, params).ok();
}

// The id becomes part of a file name, so one that does not pass the check gives an empty path,
// which queue() treats as having no store. User 42 gets "__chat_42.db".
std::filesystem::path ZAChatDBManager::currentPath() const {
  std::string uid = ZAConfigs::sharedInstance().uid().value_or("");
  if (!ZEBaseData::isSafeUserId(uid)) return {};
  return base::Paths::documentsDir() / "chatdbs" / ("__chat_" + uid + ".db");
}

// Every access starts here, which is how a change of user is noticed: the path is worked out anew
// and compared with the open one. The same path returns the present queue, a different one reopens
// it on the new file, and no valid user closes it. Null means that there is no store to work on,
// and callers must check for it.
base::DatabaseQueue* ZAChatDBManager::queue() {
  auto path = currentPath();
  if (path.empty()) {
    reset();
    return nullptr;
  }
  if (queue_ && openPath_ == path) return queue_.get();
  if (!base::FileUtil::makeDirs(path.parent_path())) return nullptr;
  // The queue object is made once and then reopened for later paths; reset() drops it.
  if (!queue_)
    queue_ = base::DatabaseQueue::make(path, "chat store", [this](base::Database& db) { setUp(db); });
  else
    (void)queue_->reopen(path);  // a file that does not open now is tried again by the next work
  openPath_ = path;
  // The version step ran on opening; a file not open yet reports the first version.
  queue_->sync([this](base::Database& db) {
    if (!db.isOpen()) version_ = 1;
  });
  return queue_.get();
}

void ZAChatDBManager::setUp(base::Database& db) {
  // The remembered names belong to the file that was open before; kept, they would make makeTable
  // skip tables that this file lacks.
  knownTables_.clear();
  // The main thread waits for the store: what cannot be written soon is held and
  // tried again by the caller, not waited for.
  db.setBusyTimeout(500);
  // Every table or index made reads the whole schema again: 8 MB of pages keep the
  // schema of some 15,000 conversations in memory instead of reading it from the
  // file each time. Much more costs more than it saves while the file is small.
  (void)db.execute("PRAGMA cache_size = -8192");
  // A file without the DBVersion table gets it with version 1, which is also the value used when
  // the table has no readable row.
  int version = 1;
  if (db.tableExists("DBVersion")) {
    version = static_cast<int>(db.intForQuery("SELECT _verbose FROM DBVersion").value_or(1));
  } else {
    (void)db.execute(
        "CREATE TABLE IF NOT EXISTS DBVersion(_id INTEGER PRIMARY KEY ,_verbose INTEGER DEFAULT 0,_ext "
        "TEXT)");
    (void)db.execute("REPLACE INTO DBVersion(_id,_verbose,_ext) VALUES(:_id,:_verbose,:_ext)",
                     *base::Dictionary::make({{"_id", 0}, {"_verbose", 1}, {"_ext", ""}}));
  }
  (void)db.execute(
      "CREATE TABLE IF NOT EXISTS TotalChatHistory(_uid VARCHAR(50) PRIMARY KEY,_isgroup  INTEGER,_groupid "
      "VARCHAR(50), _lastchattime INTEGER,_unreadmsgcount  INTEGER, _ext TEXT)");
  version_ = version;
}

// Stops at the first statement that fails and returns its error. The _cmid index serves the search
// for repeated messages in keepChats, the _chattime index the sorted reads. The name is not added
// to knownTables_ here, because the surrounding transaction may still fail; keepChats adds it
// after success.
base::Result<> ZAChatDBManager::makeTable(base::Database& db, const std::string& table) {
  if (knownTables_.count(table)) return {};
  if (auto made = db.execute("CREATE TABLE IF NOT EXISTS " + table + kMessageColumns); !made) return made;
  if (auto made = db.execute("CREATE INDEX IF NOT EXISTS " + table + "_cmid ON " + table + "(_cmid)"); !made)
    return made;
  return db.execute("CREATE INDEX IF NOT EXISTS " + table + "_chattime ON " + table + "(_chattime)");
}

// For reading and deleting: it looks for the table but never makes it, so opening a chat without
// messages leaves the file as it was. A known name saves the search in sqlite_master.
bool ZAChatDBManager::hasTable(base::Database& db, const std::string& table) {
  if (knownTables_.count(table)) return true;
  auto found = db.intForQuery("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                              {base::Value(table)});
  if (!found || *found == 0) return false;
  // A table of an older store: its time index is made once (reading works without).
  if (db.execute("CREATE INDEX IF NOT EXISTS " + table + "_chattime ON " + table + "(_chattime)").ok())
    knownTables_.insert(table);
  return true;
}

// Without a store the work is silently not run, so results that it should set need a starting
// value.
void ZAChatDBManager::withDatabase(const std::function<void(base::Database&)>& work) {
  if (auto* q = queue()) q->sync([&](base::Database& db) { work(db); });
}

// Version 0 stands for no open store, while an open one has at least the 1 set on opening.
// knownTables_ is left alone, as setUp empties it when a file is opened.
void ZAChatDBManager::reset() {
  if (queue_) queue_->close();
  queue_.reset();
  openPath_.clear();
  version_ = 0;
}

// ---- Multi-person chats ----

void ZAChatDBManager::insertGroupInfo(const ZAChatDBDataGroupInfo& info) {
  // The ChatGroupInfo table is made with the first record, which is why the methods that read or
  // update it test for it first. The record is kept as JSON text under its gid, and a second
  // insert replaces the first.
  auto* q = queue();
  if (!q || info.gid.empty()) return;
  bool saved = q->sync([&](base::Database& db) {
    if (!db.execute("CREATE TABLE IF NOT EXISTS ChatGroupInfo(_gid VARCHAR(50) PRIMARY KEY, _ext TEXT)").ok())
      return false;
    return executeInsert(
        db, "ChatGroupInfo",
        *base::Dictionary::make({{"_gid", info.gid}, {"_ext", info.convert2ZEJson().toJsonString()}}), true);
  });
  // Sent after sync has returned, so a listener that reads the store finds the new row.
  if (saved) ZAUtils_EventBus::dispatchEvent(chat_keys::kInsertGroupInfo, info.convert2ZEJson().json());
}

// A missing record is not an error: the caller gets nothing now, and a request is started whose
// answer comes back through ZAChatGroupGetUserInfoData::processJson and insertGroupInfo, with the
// kInsertGroupInfo event. Without a store nothing is requested.
std::optional<ZAChatDBDataGroupInfo> ZAChatDBManager::getGroupInfo(const std::string& gid) {
  auto* q = queue();
  if (!q) return std::nullopt;
  auto ext = q->sync([&](base::Database& db) -> std::optional<std::string> {
    if (!db.tableExists("ChatGroupInfo")) return std::nullopt;
    auto rows = db.query("SELECT _ext FROM ChatGroupInfo WHERE _gid=?", {base::Value(gid)});
    if (!rows.ok() || !rows->next()) return std::nullopt;
    return rows->stringForColumn("_ext");
  });
  if (!ext) {
    auto task = ZETask::createWithSender(sharedInstance(), "ZAChatGroupGetUserInfoData");
    task->argDict()->set(chat_keys::kGetGroupInfoGroupId, gid);
    task->addToEngine();
    return std::nullopt;
  }
  ZAChatDBDataGroupInfo info;
  info.fromZEJson(ZEJson::jsonWithJsonString(*ext));
  return info;
}

// Changes an existing row and never adds one. True means that the statement ran: an UPDATE that
// matches no gid also succeeds, and the event is posted then too.
bool ZAChatDBManager::updateGroupInfo(const ZAChatDBDataGroupInfo& info) {
  auto* q = queue();
  if (!q) return false;
  bool done = q->sync([&](base::Database& db) {
    if (!db.tableExists("ChatGroupInfo")) return false;
    return db
        .execute("UPDATE ChatGroupInfo SET _ext=? WHERE _gid=?",
                 {base::Value(info.convert2ZEJson().toJsonString()), base::Value(info.gid)})
        .ok();
  });
  if (done) ZAUtils_EventBus::dispatchEvent(chat_keys::kGroupUserQuit, info.convert2ZEJson().json());
  return done;
}

void ZAChatDBManager::onGroupChatUserQuit(const ZEJson& event) {
  // Only a leave event's object: anything else (a stored record posted under the
  // same event) carries no "gid" of a leave and changes nothing.
  if (!event.haveStringValueForKey("gid") && !event.haveIntValueForKey("gid")) return;
  // The record that updateGroupInfo posts under kGroupUserQuit has "uids" and no "uid", so it ends
  // here and cannot set off another update.
  if (!event.haveIntValueForKey("uid") || event.haveJsonValueForKey("uids")) return;
  auto info = getGroupInfo(event.getStringForKey("gid"));
  if (!info) return;
  // The count is the one the event gives, not the old one less one. With members "1", "3", "4" and
  // a leaving uid 3, the list becomes "1", "4".
  info->member = event.getCountForKey("member");
  info->groupName = event.getStringForKey("name");
  std::string uid = event.getStringForKey("uid");
  for (auto it = info->uids.begin(); it != info->uids.end(); ++it)
    if (*it == uid) {
      info->uids.erase(it);
      // erase makes the iterator invalid, so the loop must end here.
      break;
    }
  updateGroupInfo(*info);
}

// ---- Messages ----

namespace {

// What one batch did to a conversation.
struct Touched {
  // Collected for each conversation while its messages go in; repeated messages are not counted,
  // and lastTime is taken from the message inserted last.
  bool isGroup = false;
  std::int64_t added = 0;
  std::int64_t lastTime = 0;
};

// The conversation row: the latest time, the unread count grown by what was added.
base::Result<> updateConversation(base::Database& db, const std::string& id, const Touched& t) {
  // REPLACE writes the whole row anew, so the old unread count must be read first: 3 unread and 2
  // added give 5, and a conversation without a row starts from 0. The _ext text is set to empty
  // each time.
  auto previous =
      db.intForQuery("SELECT _unreadmsgcount FROM TotalChatHistory WHERE _uid=?", {base::Value(id)});
  return db.execute(
      "REPLACE INTO TotalChatHistory(_uid, _isgroup, _groupid, _lastchattime, _unreadmsgcount, _ext) "
      "VALUES(?, ?, ?, ?, ?, '')",
      {base::Value(id), base::Value(t.isGroup ? 1 : 0), base::Value(t.isGroup ? id : std::string()),
       base::Value(static_cast<long long>(t.lastTime)),
       base::Value(static_cast<long long>(previous.value_or(0) + t.added))});
}

}  // namespace

namespace {

// The table of a message that may be kept.
std::optional<std::string> tableOf(const ZAChatDBManager::Incoming& message) {
  // A group message belongs to its GroupId, a single one to its uid. keepChats picks the key of
  // the conversation row in the same way, and the two must stay in step.
  const auto& [record, isGroup] = message;
  if (record.chatType() != 1) return std::nullopt;
  // The server's own line of one's leaving, without a chat id, is not kept.
  if (isGroup && record.chatId.empty() && record.isMeChat &&
      record.contents.find("(TG_QUIT)") != std::string::npos)
    return std::nullopt;
  return ZAChatDBManager::tableName(isGroup ? record.GroupId : record.uid, isGroup);
}

}  // namespace

// Works in two steps: first it measures how many leading messages fit the limit on new tables,
// then it writes them in one transaction. The result may be shorter than the input: kept[i] tells
// the fate of message i, and messages past its end were not handled, so the caller has to give
// them again. Messages without a table count as handled and stay Not.
ZAChatDBManager::Keeping ZAChatDBManager::keepChats(std::span<const Incoming> whole,
                                                    std::size_t maxNewTables) {
  // The batch: the messages up to the one whose table would be a new table too many.
  std::vector<std::optional<std::string>> tables;
  bool any = false;
  auto measure = [&](const std::unordered_set<std::string>& known) {
    std::unordered_set<std::string> fresh;
    // With a limit of 1 and messages for new tables A, A, B, the first two are taken and B ends
    // the batch, since it would be the second new table. Known tables cost nothing. A limit of 0
    // counts as 1, otherwise a message for a new table could never get in.
    for (const auto& message : whole) {
      auto table = tableOf(message);
      if (table && !known.count(*table) && fresh.insert(*table).second &&
          fresh.size() > std::max<std::size_t>(maxNewTables, 1))
        break;
      any |= table.has_value();
      tables.push_back(std::move(table));
    }
  };
  // knownTables_ is read inside the queue's work, where it is also changed. Without a store every
  // table counts as new.
  if (auto* open = queue())
    open->sync([&](base::Database&) { measure(knownTables_); });
  else
    measure({});
  const std::size_t taken = tables.size();
  const auto messages = whole.first(taken);
  Keeping out;
  out.kept.assign(messages.size(), Kept::Not);
  // If no message has a table, there is nothing to write and every entry stays Not.
  auto* q = any ? queue() : nullptr;
  if (!q) {
    // A user without a folder for the store: that may pass.
    if (any && !currentPath().empty()) {
      out.failure = "the chat store's folder cannot be made";
      for (std::size_t i = 0; i < messages.size(); ++i)
        if (tables[i]) out.kept[i] = Kept::Later;
    }
    return out;
  }
  q->sync([&](base::Database& db) {
    // Runs at most twice: only the first attempt may go on to a second, and only after a damaged
    // file was remade. The results are local to an attempt, so nothing from a failed one leaks
    // into the next.
    for (int attempt = 0;; ++attempt) {
      std::vector<Kept> kept(messages.size(), Kept::Not);
      std::size_t end = messages.size();
      const auto began = base::Clock::now();
      std::size_t fresh = 0;
      std::unordered_set<std::string> made;
      std::unordered_map<std::string, Touched> touched;
      std::optional<base::Error> failed;
      // Holds the precise error of the statement that failed; the false it returns ends the
      // transaction without success, and the message is used below in place of the transaction's
      // own.
      auto fail = [&](base::Error e) {
        failed = std::move(e);
        return false;
      };
      auto done = db.isOpen() ? db.transaction([&](base::Database& tx) {
        for (std::size_t i = 0; i < messages.size(); ++i) {
          if (!tables[i]) continue;
          const auto& [record, isGroup] = messages[i];
          const std::string& table = *tables[i];
          // made spares a second preparation within this batch; its names join knownTables_ only
          // after the transaction has succeeded.
          if (!made.count(table)) {
            if (!knownTables_.count(table)) {
              // A batch that has had its time ends before the next new table.
              if (fresh > 0 && base::Clock::now() - began >= base::Clock::toDuration(kBatchSeconds)) {
                // If new tables come at messages 0 and 3 and the time is up at 3, end becomes 3
                // and messages 0 to 2 are saved. As one new table must have been made before this
                // can happen, each batch gets on by at least one message.
                end = i;
                break;
              }
              ++fresh;
            }
            if (auto ok = makeTable(tx, table); !ok) return fail(ok.error());
            made.insert(table);
          }
          // A message comes by the poll, by the init answer and as the echo of one's
          // own send: it is kept once.
          if (!record.chatcmid.empty()) {
            auto rows =
                tx.query("SELECT 1 FROM " + table + " WHERE _cmid=? LIMIT 1", {base::Value(record.chatcmid)});
            if (!rows) return fail(rows.error());
            bool before = rows->next();
            // next() also returns false when reading fails, so the error is looked at before the
            // message is taken as new.
            if (rows->error()) return fail(*rows->error());
            if (before) {
              // Skipping the rest also keeps a repeated message from raising the unread count.
              kept[i] = Kept::Before;
              continue;
            }
          }
          auto inserted = tx.execute(
              "INSERT INTO " + table +
                  "(_chatid, _cmid, _content, _uid, _chattime, _has_read, _isme, _ext) VALUES(?, ?, ?, ?, ?, "
                  "?, ?, ?)",
              {base::Value(record.chatId), base::Value(record.chatcmid), base::Value(record.contents),
               base::Value(record.uid), base::Value(static_cast<long long>(record.time)),
               base::Value(record.hasRead), base::Value(record.isMeChat), base::Value(record.extInfo)});
          if (!inserted) return fail(inserted.error());
          kept[i] = Kept::Now;
          auto& t = touched[isGroup ? record.GroupId : record.uid];
          t.isGroup = isGroup;
          ++t.added;
          t.lastTime = record.time;
        }
        // One update for each conversation, however many messages it got, and in the same
        // transaction, so that messages and unread count are saved together or not at all.
        for (const auto& [id, t] : touched)
          if (auto ok = updateConversation(tx, id, t); !ok) return fail(ok.error());
        return true;
      })
                              : base::Result<>(base::Error{base::Database::kErrorDomain,
                                                           SQLITE_CANTOPEN,
                                                           "the chat store cannot be opened",
                                                           {}});
      if (done) {
        knownTables_.insert(made.begin(), made.end());
        // Cuts off the messages left out when the time ran out.
        kept.resize(end);
        out.kept = std::move(kept);
        return;
      }
      // A damaged file goes aside and the answer is written to a new one.
      if (attempt == 0 && db.isDamaged() && db.remakeIfDamaged().ok()) continue;
      // What this attempt had marked Now was not saved, so it is reported as Later.
      out.failure = failed ? failed->message : done.error().message;
      // Those found stored before stay so; the others wait.
      for (std::size_t i = 0; i < messages.size(); ++i)
        if (tables[i]) out.kept[i] = kept[i] == Kept::Before ? Kept::Before : Kept::Later;
      return;
    }
  });
  return out;
}

// False covers a repeated message and one not to be kept as well as a failure; keepChatWithData
// tells them apart.
bool ZAChatDBManager::insertSingleChatWithData(const ZAChatJsonData& record) {
  return keepChatWithData(record, false) == Kept::Now;
}

bool ZAChatDBManager::insertGroupChatWithData(const ZAChatJsonData& record) {
  return keepChatWithData(record, true) == Kept::Now;
}

// front() is valid for a single message: one new table is within the limit, and the time check
// needs an earlier new table.
ZAChatDBManager::Kept ZAChatDBManager::keepChatWithData(const ZAChatJsonData& record, bool isGroup) {
  const Incoming message{record, isGroup};
  return keepChats({&message, 1}, 1).kept.front();
}

// Pages by position and not by offset, so messages arriving between two calls do not shift the
// pages. The cursor holds time and _id of the last row read, and the next call goes on strictly
// past it in the same direction. An invalid id, a limit of 0 or a missing table gives an empty
// page without a cursor.
ZAChatDBManager::Page ZAChatDBManager::getChatPage(const std::string& id, bool isGroup, std::size_t limit,
                                                   bool newestFirst, std::optional<Cursor> from) {
  auto table = tableName(id, isGroup);
  auto* q = table && limit > 0 ? queue() : nullptr;
  if (!q) return {};
  return q->sync([&](base::Database& db) {
    Page page;
    if (!hasTable(db, *table)) return page;
    const char* order =
        newestFirst ? " ORDER BY _chattime DESC, _id DESC LIMIT ?" : " ORDER BY _chattime, _id LIMIT ?";
    std::string sql = kMessageSelect + *table;
    std::vector<base::Value> args;
    if (from) {
      // Take times 100, 100, 101 with _id 5, 6, 7 and a limit of 2, newest first. The first page
      // holds 7 and 6 and leaves the cursor (100, 6); the second asks for a time below 100, or 100
      // with _id below 6, and finds 5. By time alone, message 5 would be lost.
      sql += newestFirst ? " WHERE _chattime < ? OR (_chattime = ? AND _id < ?)"
                         : " WHERE _chattime > ? OR (_chattime = ? AND _id > ?)";
      args = {base::Value(static_cast<long long>(from->time)),
              base::Value(static_cast<long long>(from->time)),
              base::Value(static_cast<long long>(from->rowId))};
    }
    args.push_back(base::Value(static_cast<long long>(limit)));
    auto rows = db.query(sql + order, args);
    Cursor last;
    while (rows.ok() && rows->next()) {
      page.records.push_back(recordFromRow(*rows));
      last = {rows->int64At(5), rows->int64At(0)};
    }
    // A full page gets a cursor even if it was the last, so a caller may receive one empty page at
    // the end; a shorter page has none.
    if (page.records.size() == limit) page.next = last;
    return page;
  });
}

std::optional<ZAChatJsonData> ZAChatDBManager::getChatLastDataWithUid(const std::string& id, bool isGroup) {
  auto page = getChatPage(id, isGroup, 1, true);
  if (page.records.empty()) return std::nullopt;
  return std::move(page.records.front());
}

// Reads the whole conversation into memory, oldest first; getChatPage gives it in parts.
std::vector<ZAChatJsonData> ZAChatDBManager::getChatDataArrWithUid(const std::string& id, bool isGroup) {
  auto table = tableName(id, isGroup);
  auto* q = table ? queue() : nullptr;
  if (!q) return {};
  return q->sync([&](base::Database& db) {
    std::vector<ZAChatJsonData> out;
    if (!hasTable(db, *table)) return out;
    auto rows = db.query(kMessageSelect + *table + " ORDER BY _chattime, _id");
    while (rows.ok() && rows->next()) out.push_back(recordFromRow(*rows));
    return out;
  });
}

// A missing table counts as 0 and is not made.
std::size_t ZAChatDBManager::messageCount(const std::string& id, bool isGroup) {
  auto table = tableName(id, isGroup);
  auto* q = table ? queue() : nullptr;
  if (!q) return 0;
  return q->sync([&](base::Database& db) -> std::size_t {
    if (!hasTable(db, *table)) return 0;
    return static_cast<std::size_t>(db.intForQuery("SELECT COUNT(*) FROM " + *table).value_or(0));
  });
}

// ---- Conversations ----

std::optional<ZEJson> ZAChatDBManager::getChatHistoryListInfo(const std::string& id) {
  auto* q = queue();
  if (!q) return std::nullopt;
  return q->sync([&](base::Database& db) -> std::optional<ZEJson> {
    auto rows = db.query("SELECT * FROM TotalChatHistory WHERE _uid=?", {base::Value(id)});
    if (!rows.ok() || !rows->next()) return std::nullopt;
    return conversationFromRow(*rows);
  });
}

// Gives the 100 conversations with the latest times; older ones stay stored and can be read singly
// by id.
std::vector<ZEJson> ZAChatDBManager::getAllChatHistroyList() {
  auto* q = queue();
  if (!q) return {};
  return q->sync([](base::Database& db) {
    std::vector<ZEJson> out;
    auto rows = db.query("SELECT * FROM TotalChatHistory ORDER BY _lastchattime DESC LIMIT 100");
    while (rows.ok() && rows->next()) out.push_back(conversationFromRow(*rows));
    return out;
  });
}

void ZAChatDBManager::clearChatUnreadMessageWithUid(const std::string& id) {
  auto* q = queue();
  if (!q) return;
  bool done = q->sync([&](base::Database& db) {
    // SQLite counts matched rows as changed even if the value was 0 already, so the event goes out
    // for any stored conversation and is held back only for an unknown id.
    return db.execute("UPDATE TotalChatHistory SET _unreadmsgcount=0 WHERE _uid=?", {base::Value(id)}).ok() &&
           db.changes() > 0;
  });
  if (done) ZAUtils_EventBus::dispatchEvent(chat_keys::kClearUnread, id);
}

// Empties the message table but keeps it, along with the conversation's row, so the chat stays in
// the list.
void ZAChatDBManager::clearChatHistoryWithUid(const std::string& id, bool isGroup) {
  auto table = tableName(id, isGroup);
  auto* q = table ? queue() : nullptr;
  if (!q) return;
  bool done = q->sync(
      [&](base::Database& db) { return hasTable(db, *table) && db.execute("DELETE FROM " + *table).ok(); });
  if (done) ZAUtils_EventBus::dispatchEvent(chat_keys::kClearHistory, clearedEvent(id, isGroup));
}

// Removes the conversation's row and then its table. The row goes even if the id gives no valid
// table name or the table was never made, but the event is sent only after a table was dropped.
void ZAChatDBManager::clearChatAllInfoWithUid(const std::string& id, bool isGroup) {
  auto* q = queue();
  if (!q) return;
  auto table = tableName(id, isGroup);
  bool dropped = q->sync([&](base::Database& db) {
    if (!db.execute("DELETE FROM TotalChatHistory WHERE _uid=?", {base::Value(id)}).ok()) return false;
    if (!table || !hasTable(db, *table)) return false;
    // Forgotten before the drop, so that the next message for this chat makes the table again; if
    // the drop fails, hasTable finds it by search.
    knownTables_.erase(*table);
    return db.execute("DROP TABLE IF EXISTS " + *table).ok();
  });
  if (dropped) ZAUtils_EventBus::dispatchEvent(chat_keys::kClearAllInfo, clearedEvent(id, isGroup));
}
