#pragma once

// The chat store: one SQLite file per signed-in user ("chatdbs/__chat_<uid>.db"
// under the documents folder) with the conversation list, a message table per
// conversation and the multi-person chats' information.
//
// The file follows the session: every operation works on the file of the user
// signed in at that moment (a sign-out closes it, the next user gets their own),
// and with nobody signed in every operation does nothing. Values reach SQL only as
// bound parameters; a conversation's table name is built only from an id of
// digits (a multi-person chat's id may end in "T").
//
// Main thread. The work runs on the file's serial database queue and is waited for.
// A conversation's table carries an index on the message id (a message is kept
// once) and one on the time (pages are read along it); tables made before the time
// index get it when first used.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ZEJson.h"
#include "messages/ZAChatDBDataGroupInfo.h"
#include "messages/ZAChatJsonData.h"
#include "platform/base/Database.h"
#include "platform/base/DatabaseQueue.h"
#include "platform/base/Object.h"

class ZAChatDBManager : public base::Object {
 public:
  static std::shared_ptr<ZAChatDBManager> sharedInstance();

  // The message table of a conversation; nothing for an id that may not name one.
  static std::optional<std::string> tableName(const std::string& id, bool isGroup);
  // "INSERT INTO t( a, b) VALUES( :a, :b)" with the dictionary's values bound by
  // name (REPLACE INTO when `replace`); false for a key that is no plain name.
  static bool executeInsert(base::Database& db, const std::string& table, const base::Dictionary& params,
                            bool replace = false);

  // Multi-person chats.
  void insertGroupInfo(const ZAChatDBDataGroupInfo& info);
  // The stored record; without one, asks the server for it and answers nothing.
  std::optional<ZAChatDBDataGroupInfo> getGroupInfo(const std::string& gid);
  bool updateGroupInfo(const ZAChatDBDataGroupInfo& info);
  // A member left (the leave event's object): the stored record follows.
  void onGroupChatUserQuit(const ZEJson& event);

  // Messages. A text message (chatType 1) is stored once per message id: true when
  // it was new, false when it was stored before or could not be stored.
  bool insertSingleChatWithData(const ZAChatJsonData& record);
  bool insertGroupChatWithData(const ZAChatJsonData& record);
  // What storing a message did: kept now, kept already, never to be kept (not a
  // text message, a bad id, nobody signed in), or not kept yet: the store cannot
  // write now (locked, full, cannot be opened) and the message should be tried again.
  enum class Kept { Now, Before, Not, Later };
  struct Incoming {
    ZAChatJsonData record;
    bool isGroup = false;
  };
  struct Keeping {
    std::vector<Kept> kept;  // one for each message taken, in order
    std::string failure;     // why those Later were not kept
  };
  // A new conversation's table costs more the more tables the file has (SQLite reads
  // its whole schema again after each table or index made): an answer that brings
  // thousands of new conversations is stored in batches of at most this many new
  // tables, and no new table is begun once a batch has had its time, so that
  // whoever waits for it gets a turn between them.
  static constexpr std::size_t kNewTablesPerBatch = 100;
  static constexpr double kBatchSeconds = 0.1;
  // Stores the first messages in one transaction, in order: as many as need at most
  // `maxNewTables` conversation tables not made yet (one message at least, fewer
  // when the batch's time is up), all that are new or (when the store fails) none.
  // `kept` tells how many were taken; the caller gives the rest again. A store found
  // damaged is set aside, made anew and written once more.
  Keeping keepChats(std::span<const Incoming> messages, std::size_t maxNewTables);
  Kept keepChatWithData(const ZAChatJsonData& record, bool isGroup);
  std::optional<ZAChatJsonData> getChatLastDataWithUid(const std::string& id, bool isGroup);
  // Oldest first.
  std::vector<ZAChatJsonData> getChatDataArrWithUid(const std::string& id, bool isGroup);
  // Where a page of a conversation ended: the next page starts past it.
  struct Cursor {
    std::int64_t time = 0;
    std::int64_t rowId = 0;
  };
  struct Page {
    std::vector<ZAChatJsonData> records;
    std::optional<Cursor> next;  // none after the last page
  };
  // Up to `limit` messages of a conversation read along its time index: the newest
  // first (from the newest, or from just before `from`), or the oldest first.
  Page getChatPage(const std::string& id, bool isGroup, std::size_t limit, bool newestFirst,
                   std::optional<Cursor> from = {});
  std::size_t messageCount(const std::string& id, bool isGroup);

  // Conversations.
  std::optional<ZEJson> getChatHistoryListInfo(const std::string& id);
  // Newest first, at most 100.
  std::vector<ZEJson> getAllChatHistroyList();
  void clearChatUnreadMessageWithUid(const std::string& id);
  void clearChatHistoryWithUid(const std::string& id, bool isGroup);
  void clearChatAllInfoWithUid(const std::string& id, bool isGroup);

  // Closes the file; the next operation opens the file of whoever is signed in then.
  void reset();
  // The file of the user signed in now (empty with nobody signed in).
  std::filesystem::path currentPath() const;
  int schemaVersion() const { return version_; }
  // Runs `work` on the connection to the signed-in user's file (tests: its limits).
  void withDatabase(const std::function<void(base::Database&)>& work);

 private:
  ZAChatDBManager() = default;
  // The queue on the signed-in user's file, opened (and versioned) when needed.
  base::DatabaseQueue* queue();
  // Run on every file the queue opens: the version step and the conversation list.
  void setUp(base::Database& db);
  // The conversation's table with its indexes, made when missing (queue thread).
  base::Result<> makeTable(base::Database& db, const std::string& table);
  // Whether the table exists; an existing one gets the indexes it lacks (queue thread).
  bool hasTable(base::Database& db, const std::string& table);

  std::shared_ptr<base::DatabaseQueue> queue_;
  std::filesystem::path openPath_;
  std::atomic<int> version_ = 0;
  // Tables known to exist with their indexes in the open file (queue thread).
  std::unordered_set<std::string> knownTables_;
};
