#pragma once

// The older private-message store: one SQLite file per user and face id
// ("<documents>/<uid>/msg_<faceid>.db"), a row per conversation partner and a
// message table per partner. Values reach SQL only as bound parameters; a partner's
// table is named only from an id of digits.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "platform/base/DatabaseQueue.h"

class SQLMessageHelper {
 public:
  // The message file of a user and face id; nothing unless both are ids of digits.
  static std::optional<std::filesystem::path> messageFile(const std::string& uid, const std::string& faceid);
  // Opens the queue on the file and makes its tables; nothing when it cannot.
  static std::shared_ptr<base::DatabaseQueue> open(const std::filesystem::path& file);

  static std::string sqlCreateMetaTable();
  static std::string sqlCreateMessageUserTable();
  static std::string sqlConstructInitalTables();
  // "_t_msg_detail_<uid>"; nothing for an id that is not one.
  static std::optional<std::string> tableNameMessageDetail(std::int64_t uid);
  static std::string sqlCreateMessageDetailTable(const std::string& table);

  // A received message object ({"user", "ctime", "newsid", "message", "has_read"}):
  // the sender's row and the message, in one transaction. False without a queue or
  // a usable object, or when the message was stored before.
  static bool insertOrUpdateMessageInfo(const ZEJson& message, base::DatabaseQueue* queue);
  // A message the user sent to `friendUid`, with the friend's information.
  static bool insertMeSendMessage(const ZEJson& message, std::int64_t friendUid, const ZEJson& friendInfo,
                                  base::DatabaseQueue* queue);
  static bool deleteMessageItem(std::int64_t newsid, std::int64_t friendUid, base::DatabaseQueue* queue);
  static bool deleteAllMessageOfUser(std::int64_t friendUid, base::DatabaseQueue* queue);
  static bool updateSuccSendMessage(std::int64_t newsid, std::int64_t genuisId, std::int64_t friendUid,
                                    base::DatabaseQueue* queue);
  static bool updateAllUnreadMessageOfUser(std::int64_t friendUid, base::DatabaseQueue* queue);

  // The conversations, newest first, each with its latest message and unread count.
  static ZEJson queryMessageBoxListInDBQueue(base::DatabaseQueue* queue);
  // At most `limit` messages of a partner before `beforeTime` (0: the newest), newest
  // first: {"last_ctime", "list", "has_more"}; nothing without the partner's row.
  static std::optional<ZEJson> queryMessagesOfUser(std::int64_t friendUid, std::int64_t beforeTime, int limit,
                                                   base::DatabaseQueue* queue);
};
