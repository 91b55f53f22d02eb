#pragma once

// The small data categories of the message centre and its managers. Each keeps one
// dictionary per data id that every answer replaces with its top-level entries:
//   ZANoticeData                the unread counts (messageCenter.getNewMsgNumCommon)
//   ZARemindData                the server's reminders (opRemind.getRemind)
//   ZAUserInfoData              one user's name and avatar (user.getUserInfo), cached;
//                               data id the user, argument "UIDS"
//   ZAAddFriendWithMidData      accepts a friend request   } arguments "fuid" and "mid"
//   ZARefuseFriendWithMidData   refuses a friend request   } (the request's "smid")
// The counts and reminders ask with a refresh only; the others ask for any request
// type, and send nothing when the user id is no positive number or "mid" is empty.

#include "core/AgentRequestData.h"

class ZANoticeData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZANoticeData";
  ZANoticeData();
};

class ZARemindData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZARemindData";
  ZARemindData();
};

class ZAUserInfoData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZAUserInfoData";
  ZAUserInfoData();
};

class ZAAddFriendWithMidData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZAAddFriendWithMidData";
  ZAAddFriendWithMidData();
};

class ZARefuseFriendWithMidData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZARefuseFriendWithMidData";
  ZARefuseFriendWithMidData();
};
