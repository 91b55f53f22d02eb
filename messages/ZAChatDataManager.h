#pragma once

// The in-memory side of chat: the last IM.initChat answer and long-poll answer, the
// records made from the poll's message events, and the unread chat counts read from
// the init answer. Every text message that arrives, by the poll or among the unread
// messages of an init answer, is kept in the chat store once and announced once with
// "kEventChatNewChatArrive" (its dictionary form); the init answer itself is
// announced with the same event. Main thread.
//
// The messages of one answer are stored together, in one transaction, unless they
// bring many new conversations: then in batches (ZAChatDBManager::kNewTablesPerBatch),
// one per run-loop turn, so that the main thread is never held for long. A message is
// announced (and so shown and marked read) only once it is stored: while the store
// cannot write (locked, full) the messages are held, tried again with the next answer
// and after a pause (1 s, doubling up to 60 s), and the failure is logged. A message
// that can never be stored (a bad id) is announced once all the same.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ZEJson.h"
#include "messages/ZAChatDBManager.h"
#include "messages/ZAChatJsonData.h"

class ZAChatDataManager {
 public:
  static ZAChatDataManager& sharedInstance();

  // Keeps the answer, takes in its unread messages, then announces it.
  void setChatInitJson(const ZEJson& json);
  // Keeps the answer and applies it.
  void setChatRemoteTalkJson(const ZEJson& json);
  // Applies the kept poll answer: the sequence, the events in order.
  void initRemoteTalkJson();
  // Asks for the init answer again while the connection runs.
  void updateChatInitialiseInfo();

  // Records from a message event's object.
  static ZAChatJsonData singleChatJsonData(const ZEJson& event);
  static ZAChatJsonData groupChatJsonData(const ZEJson& event);
  // Keeps the record; a text message new to the store is announced.
  void setSingleChatJsonData(const ZAChatJsonData& record);
  void setGroupChatJsonData(const ZAChatJsonData& record);

  std::int32_t getSingleChatUnreadCount() const;
  std::int32_t getGroupChatUnreadCount() const;
  std::int32_t getCircleChatUnreadCount() const;
  // Starts the connection when it does not run.
  std::int32_t getAllChatHistroyUnreadCount() const;

  const ZEJson& chatInitJson() const { return chatInitJson_; }
  const ZEJson& chatRemoteTalkJson() const { return chatRemoteTalkJson_; }
  const ZAChatJsonData& singleChatJsonData() const { return singleChatJsonData_; }
  const ZAChatJsonData& groupChatJsonData() const { return groupChatJsonData_; }

  // Messages waiting for the store: held after a failure, or the batches still to come.
  std::size_t heldCount() const { return waiting_.size() - front_; }
  // Lets go of the messages not stored yet (a listener whose time is up): they were
  // never announced, so never marked read, and the server offers them again.
  void letGo();
  // The pause before trying the store again after `failures` failed tries in a row.
  static double keepRetryDelay(int failures);

  // Sign-out: what the last user's answers said goes, held messages too (the server
  // offers them again, as they were never marked read).
  void reset();

 private:
  ZAChatDataManager() = default;
  // Queues the messages (after those waiting) and stores the first batch.
  void take(std::vector<ZAChatDBManager::Incoming> messages);
  void remember(const ZAChatJsonData& record, bool group);
  // Stores the next batch of what waits, announces those kept now and plans the
  // next turn: the next batch at once, or a try after a pause when the store failed.
  void keepWaiting();

  ZEJson chatInitJson_;
  ZEJson chatRemoteTalkJson_;
  ZAChatJsonData singleChatJsonData_;
  ZAChatJsonData groupChatJsonData_;
  // Grows with every reset: conversions posted for the last user are dropped.
  std::uint64_t generation_ = 0;
  // Messages not stored yet, in order, from front_ on.
  std::vector<ZAChatDBManager::Incoming> waiting_;
  std::size_t front_ = 0;
  int keepFailures_ = 0;
  // Messages that can never be stored, announced already.
  std::unordered_set<std::string> announcedUnkept_;
};
