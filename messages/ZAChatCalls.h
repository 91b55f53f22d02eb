#pragma once

// The chat calls of the IM family that go through the agent endpoint: the cookie and
// init requests of the connection, sends, history and read marks, and the
// multi-person chats. Each fills its inner path from the task's arguments, every
// argument escaped, and is sent signed on the chat queue, never cached. Request
// types 0 and 1 carry the call (any other gets the plain chat request), and a task
// of type 0 puts the answer in the store of its data id.

#include "core/AgentRequestData.h"

#define TAVELO_CHAT_CALL(Name)           \
  class Name : public AgentRequestData { \
   public:                               \
    Name();                              \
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
class ZAChatGroupCreateData : public AgentRequestData {
 public:
  ZAChatGroupCreateData();
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

// IM.quitTgroup: the answer is not read; the store is emptied.
class ZAChatGroupExitData : public AgentRequestData {
 public:
  ZAChatGroupExitData();
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

// IM.getTgroupUsers: the multi-person chat's record goes to the chat store and
// under "groupInfo" into the category's store.
class ZAChatGroupGetUserInfoData : public AgentRequestData {
 public:
  ZAChatGroupGetUserInfoData();
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

// IM.invite2Tgroup: the answer's members, followed by those stored before, go to
// the chat store.
class ZAChatGroupInviteData : public AgentRequestData {
 public:
  ZAChatGroupInviteData();
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};
