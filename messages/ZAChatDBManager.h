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

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
  // What storing a message did: kept now, kept already, or not kept (not a text
  // message, no store, a file that cannot be written, a bad id).
  enum class Kept { Now, Before, Not };
  Kept keepChatWithData(const ZAChatJsonData& record, bool isGroup);
  std::optional<ZAChatJsonData> getChatLastDataWithUid(const std::string& id, bool isGroup);
  // Oldest first.
  std::vector<ZAChatJsonData> getChatDataArrWithUid(const std::string& id, bool isGroup);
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

 private:
  ZAChatDBManager() = default;
  // The queue on the signed-in user's file, opened (and versioned) when needed.
  base::DatabaseQueue* queue();
  Kept insertMessage(const ZAChatJsonData& record, const std::string& id, bool isGroup);
  static bool updateConversation(base::Database& db, const std::string& id, bool isGroup,
                                 const std::string& groupId, std::int64_t time);

  std::shared_ptr<base::DatabaseQueue> queue_;
  std::filesystem::path openPath_;
  int version_ = 0;
};
