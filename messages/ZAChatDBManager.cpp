#include "messages/ZAChatDBManager.h"

#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZETask.h"
#include "messages/ChatKeys.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/base/Singleton.h"
#include "platform/base/Strings.h"

TAVELO_SHARED_INSTANCE(ZAChatDBManager, sharedInstance)

namespace {

constexpr const char* kMessageColumns =
    "(_id INTEGER PRIMARY KEY AUTOINCREMENT,_chatid TEXT ,_cmid TEXT, _content TEXT, _uid INTEGER, _chattime "
    "INTEGER, _has_read INTEGER DEFAULT 0, _isme  INTEGER DEFAULT 0, _ext TEXT)";

ZAChatJsonData recordFromRow(const base::Rows& row) {
  ZAChatJsonData r;
  r.chatId = row.stringForColumn("_chatid");
  r.chatcmid = row.stringForColumn("_cmid");
  r.contents = row.stringForColumn("_content");
  r.uid = row.stringForColumn("_uid");
  r.extInfo = row.stringForColumn("_ext");
  r.time = row.intForColumn("_chattime");
  r.hasRead = row.boolForColumn("_has_read");
  r.isMeChat = row.boolForColumn("_isme");
  return r;
}

ZEJson conversationFromRow(const base::Rows& row) {
  return ZEJson::jsonWithObject(
      base::Dictionary::make({{"_lastchattime", row.int64ForColumn("_lastchattime")},
                              {"_uid", row.stringForColumn("_uid")},
                              {"_groupid", row.stringForColumn("_groupid")},
                              {"_isgroup", row.int64ForColumn("_isgroup")},
                              {"_unreadmsgcount", row.int64ForColumn("_unreadmsgcount")},
                              {"_ext", row.stringForColumn("_ext")}}));
}

base::Value clearedEvent(const std::string& id, bool isGroup) {
  return base::Dictionary::make({{"isgroup", isGroup ? 1 : 0}, {"uid", id}});
}

}  // namespace

std::optional<std::string> ZAChatDBManager::tableName(const std::string& id, bool isGroup) {
  std::string_view digits = id;
  // A multi-person chat's id is its number followed by "T".
  if (isGroup && !digits.empty() && digits.back() == 'T') digits.remove_suffix(1);
  if (!base::isDigits(digits)) return std::nullopt;
  std::string name = (isGroup ? "ChatGroup_" : "ChatSingle_") + id;
  if (!base::Database::isIdentifier(name)) return std::nullopt;
  return name;
}

bool ZAChatDBManager::executeInsert(base::Database& db, const std::string& table,
                                    const base::Dictionary& params, bool replace) {
  if (!base::Database::isIdentifier(table) || params.empty()) return false;
  std::string columns, values;
  for (const auto& [key, value] : params.entries()) {
    if (!base::Database::isIdentifier(key)) return false;
    columns += " " + std::string(key) + ",";
    values += " :" + std::string(key) + ",";
  }
  columns.pop_back();
  values.pop_back();
  std::string sql = std::string(replace ? "REPLACE INTO " : "INSERT INTO ") + table + "(" + columns +
                    ") VALUES(" + values + ")";
  return db.execute(sql, params).ok();
}

std::filesystem::path ZAChatDBManager::currentPath() const {
  std::string uid = ZAConfigs::sharedInstance().uid().value_or("");
  if (!ZEBaseData::isSafeUserId(uid)) return {};
  return base::Paths::documentsDir() / "chatdbs" / ("__chat_" + uid + ".db");
}

base::DatabaseQueue* ZAChatDBManager::queue() {
  auto path = currentPath();
  if (path.empty()) {
    reset();
    return nullptr;
  }
  if (queue_ && openPath_ == path) return queue_.get();
  if (!base::FileUtil::makeDirs(path.parent_path())) return nullptr;
  if (!queue_)
    queue_ = base::DatabaseQueue::make(path, "chat store");
  else if (!queue_->reopen(path).ok())
    return nullptr;
  openPath_ = path;
  version_ = queue_->sync([](base::Database& db) -> int {
    if (!db.isOpen()) return 0;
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
    return version;
  });
  return queue_.get();
}

void ZAChatDBManager::reset() {
  if (queue_) queue_->close();
  queue_.reset();
  openPath_.clear();
  version_ = 0;
}

// ---- Multi-person chats ----

void ZAChatDBManager::insertGroupInfo(const ZAChatDBDataGroupInfo& info) {
  auto* q = queue();
  if (!q || info.gid.empty()) return;
  bool saved = q->sync([&](base::Database& db) {
    if (!db.execute("CREATE TABLE IF NOT EXISTS ChatGroupInfo(_gid VARCHAR(50) PRIMARY KEY, _ext TEXT)").ok())
      return false;
    return executeInsert(
        db, "ChatGroupInfo",
        *base::Dictionary::make({{"_gid", info.gid}, {"_ext", info.convert2ZEJson().toJsonString()}}), true);
  });
  if (saved) ZAUtils_EventBus::dispatchEvent(chat_keys::kInsertGroupInfo, info.convert2ZEJson().json());
}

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
  if (!event.haveIntValueForKey("uid") || event.haveJsonValueForKey("uids")) return;
  auto info = getGroupInfo(event.getStringForKey("gid"));
  if (!info) return;
  info->member = event.getIntForKey("member");
  info->groupName = event.getStringForKey("name");
  std::string uid = event.getStringForKey("uid");
  for (auto it = info->uids.begin(); it != info->uids.end(); ++it)
    if (*it == uid) {
      info->uids.erase(it);
      break;
    }
  updateGroupInfo(*info);
}

// ---- Messages ----

bool ZAChatDBManager::updateConversation(base::Database& db, const std::string& id, bool isGroup,
                                         const std::string& groupId, std::int64_t time) {
  auto previous =
      db.intForQuery("SELECT _unreadmsgcount FROM TotalChatHistory WHERE _uid=?", {base::Value(id)});
  return executeInsert(
      db, "TotalChatHistory",
      *base::Dictionary::make({{"_uid", id},
                               {"_isgroup", isGroup ? 1 : 0},
                               {"_groupid", groupId},
                               {"_lastchattime", static_cast<long long>(time)},
                               {"_unreadmsgcount", static_cast<long long>(previous.value_or(0) + 1)},
                               {"_ext", ""}}),
      true);
}

ZAChatDBManager::Kept ZAChatDBManager::insertMessage(const ZAChatJsonData& record, const std::string& id,
                                                     bool isGroup) {
  if (record.chatType() != 1) return Kept::Not;
  auto table = tableName(id, isGroup);
  auto* q = table ? queue() : nullptr;
  if (!q) return Kept::Not;
  bool before = false;
  bool inserted = q->sync([&](base::Database& db) {
    return db
        .transaction([&](base::Database& tx) {
          if (!tx.execute("CREATE TABLE IF NOT EXISTS " + *table + kMessageColumns).ok()) return false;
          // A message comes by the poll, by the init answer and as the echo of one's
          // own send: it is kept once.
          if (!tx.execute("CREATE INDEX IF NOT EXISTS " + *table + "_cmid ON " + *table + "(_cmid)").ok())
            return false;
          if (!record.chatcmid.empty()) {
            auto count = tx.intForQuery("SELECT COUNT(*) FROM " + *table + " WHERE _cmid=?",
                                        {base::Value(record.chatcmid)});
            if (!count) return false;
            before = *count > 0;
            if (before) return false;
          }
          auto row = base::Dictionary::make({{"_chatid", record.chatId},
                                             {"_cmid", record.chatcmid},
                                             {"_content", record.contents},
                                             {"_uid", record.uid},
                                             {"_chattime", static_cast<long long>(record.time)},
                                             {"_has_read", record.hasRead},
                                             {"_isme", record.isMeChat},
                                             {"_ext", record.extInfo}});
          return executeInsert(tx, *table, *row) &&
                 updateConversation(tx, id, isGroup, isGroup ? id : std::string(), record.time);
        })
        .ok();
  });
  return inserted ? Kept::Now : before ? Kept::Before : Kept::Not;
}

bool ZAChatDBManager::insertSingleChatWithData(const ZAChatJsonData& record) {
  return keepChatWithData(record, false) == Kept::Now;
}

bool ZAChatDBManager::insertGroupChatWithData(const ZAChatJsonData& record) {
  return keepChatWithData(record, true) == Kept::Now;
}

ZAChatDBManager::Kept ZAChatDBManager::keepChatWithData(const ZAChatJsonData& record, bool isGroup) {
  if (!isGroup) return insertMessage(record, record.uid, false);
  // The server's own line of one's leaving, without a chat id, is not kept.
  if (record.chatId.empty() && record.isMeChat && record.contents.find("(TG_QUIT)") != std::string::npos)
    return Kept::Not;
  return insertMessage(record, record.GroupId, true);
}

std::optional<ZAChatJsonData> ZAChatDBManager::getChatLastDataWithUid(const std::string& id, bool isGroup) {
  auto table = tableName(id, isGroup);
  auto* q = table ? queue() : nullptr;
  if (!q) return std::nullopt;
  return q->sync([&](base::Database& db) -> std::optional<ZAChatJsonData> {
    if (!db.tableExists(*table)) return std::nullopt;
    auto rows = db.query("SELECT * FROM " + *table + " ORDER BY _chattime DESC, _id DESC LIMIT 1");
    if (!rows.ok() || !rows->next()) return std::nullopt;
    return recordFromRow(*rows);
  });
}

std::vector<ZAChatJsonData> ZAChatDBManager::getChatDataArrWithUid(const std::string& id, bool isGroup) {
  auto table = tableName(id, isGroup);
  auto* q = table ? queue() : nullptr;
  if (!q) return {};
  return q->sync([&](base::Database& db) {
    std::vector<ZAChatJsonData> out;
    if (!db.tableExists(*table)) return out;
    auto rows = db.query("SELECT * FROM " + *table + " ORDER BY _chattime ASC, _id ASC");
    while (rows.ok() && rows->next()) out.push_back(recordFromRow(*rows));
    return out;
  });
}

std::size_t ZAChatDBManager::messageCount(const std::string& id, bool isGroup) {
  auto table = tableName(id, isGroup);
  auto* q = table ? queue() : nullptr;
  if (!q) return 0;
  return q->sync([&](base::Database& db) -> std::size_t {
    if (!db.tableExists(*table)) return 0;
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
    return db.execute("UPDATE TotalChatHistory SET _unreadmsgcount=0 WHERE _uid=?", {base::Value(id)}).ok() &&
           db.changes() > 0;
  });
  if (done) ZAUtils_EventBus::dispatchEvent(chat_keys::kClearUnread, id);
}

void ZAChatDBManager::clearChatHistoryWithUid(const std::string& id, bool isGroup) {
  auto table = tableName(id, isGroup);
  auto* q = table ? queue() : nullptr;
  if (!q) return;
  bool done = q->sync(
      [&](base::Database& db) { return db.tableExists(*table) && db.execute("DELETE FROM " + *table).ok(); });
  if (done) ZAUtils_EventBus::dispatchEvent(chat_keys::kClearHistory, clearedEvent(id, isGroup));
}

void ZAChatDBManager::clearChatAllInfoWithUid(const std::string& id, bool isGroup) {
  auto* q = queue();
  if (!q) return;
  auto table = tableName(id, isGroup);
  bool dropped = q->sync([&](base::Database& db) {
    if (!db.execute("DELETE FROM TotalChatHistory WHERE _uid=?", {base::Value(id)}).ok()) return false;
    return table && db.tableExists(*table) && db.execute("DROP TABLE IF EXISTS " + *table).ok();
  });
  if (dropped) ZAUtils_EventBus::dispatchEvent(chat_keys::kClearAllInfo, clearedEvent(id, isGroup));
}
