#pragma once

// The in-memory side of chat: the last IM.initChat answer and long-poll answer, the
// records made from the poll's message events, and the unread chat counts read from
// the init answer. Every text message that arrives, by the poll or among the unread
// messages of an init answer, is kept in the chat store once and announced once with
// "kEventChatNewChatArrive" (its dictionary form); the init answer itself is
// announced with the same event. Main thread.

#include <cstdint>
#include <memory>

#include "core/ZEJson.h"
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

  // Sign-out: what the last user's answers said goes.
  void reset();

 private:
  ZAChatDataManager() = default;
  void keep(const ZAChatJsonData& record, bool group);

  ZEJson chatInitJson_;
  ZEJson chatRemoteTalkJson_;
  ZAChatJsonData singleChatJsonData_;
  ZAChatJsonData groupChatJsonData_;
  // Grows with every reset: conversions posted for the last user are dropped.
  std::uint64_t generation_ = 0;
};
