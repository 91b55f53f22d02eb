#pragma once

// The chat calls of the IM family that go through the agent endpoint: the cookie and
// init requests of the connection, sends, history and read marks, and the
// multi-person chats. Each fills its inner path from the task's arguments, every
// argument escaped, and is sent signed on the chat queue. A task of request type 0
// puts the answer in the store of its data id.

#include <optional>
#include <string>

#include "messages/ZAChatDataBase.h"

class ZAChatAgentCall : public ZAChatDataBase {
 public:
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  // Types 0 and 1 build the call; any other type gets the base request as it is.
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The inner path of the call for a task.
  virtual std::string innerPath(const ZETask& task) const = 0;
  // The argument's text, escaped for the inner path.
  static std::string arg(const ZETask& task, const char* key);
  // A list of user ids: joined by single spaces, trimmed, escaped.
  static std::string idList(const ZETask& task, const char* key);
};

#define TAVELO_CHAT_CALL(Name)                                \
  class Name : public ZAChatAgentCall {                       \
   public:                                                    \
    std::string innerPath(const ZETask& task) const override; \
  }

TAVELO_CHAT_CALL(ZAChatGetSystemCookies);
TAVELO_CHAT_CALL(ZAChatInitSystem);
TAVELO_CHAT_CALL(ZAChatSendSingleChat);
TAVELO_CHAT_CALL(ZAChatSendGroupChat);
TAVELO_CHAT_CALL(ZAChatClearSingleHistoryChat);
TAVELO_CHAT_CALL(ZAChatGetSingleHistoryChat);
TAVELO_CHAT_CALL(ZAChatClearGroupHistoryChat);
TAVELO_CHAT_CALL(ZAChatGetGroupHistoryChat);

#undef TAVELO_CHAT_CALL

// IM.createTgroup: the answer is not read; the store is emptied.
class ZAChatGroupCreateData : public ZAChatAgentCall {
 public:
  std::string innerPath(const ZETask& task) const override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

// IM.quitTgroup: the answer is not read; the store is emptied.
class ZAChatGroupExitData : public ZAChatAgentCall {
 public:
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Array; }
  std::string innerPath(const ZETask& task) const override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

// IM.getTgroupUsers: the multi-person chat's record goes to the chat store and
// under "groupInfo" into the category's store.
class ZAChatGroupGetUserInfoData : public ZAChatAgentCall {
 public:
  std::string innerPath(const ZETask& task) const override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

// IM.invite2Tgroup: the answer's members, followed by those stored before, go to
// the chat store.
class ZAChatGroupInviteData : public ZAChatAgentCall {
 public:
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Array; }
  std::string innerPath(const ZETask& task) const override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
