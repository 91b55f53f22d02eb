#pragma once

// The small data categories of the message centre and its managers. Each keeps one
// dictionary per data id that every answer replaces with its top-level entries:
//   ZANoticeData                the unread counts (messageCenter.getNewMsgNumCommon)
//   ZARemindData                the server's reminders (opRemind.getRemind)
//   ZAUserInfoData              one user's name and avatar (user.getUserInfo), cached;
//                               data id the user, argument "UIDS"
//   ZAAddFriendWithMidData      accepts a friend request   } arguments "fuid" and "mid"
//   ZARefuseFriendWithMidData   refuses a friend request   } (the request's "smid")

#include <string>

#include "core/ZAProjectData.h"

class ZAReplacingData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  // The agent GET of innerPath(); types the category does not know get the base
  // request, and a task whose arguments make no path sends nothing.
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The inner path of the task; empty when its arguments are unusable.
  virtual std::string innerPath(const ZETask& task) const = 0;

 protected:
  // Whether every request type gets innerPath() or only type 0.
  virtual bool anyRequestType() const { return false; }
};

class ZANoticeData : public ZAReplacingData {
 public:
  static constexpr const char* kCategory = "ZANoticeData";
  std::string innerPath(const ZETask&) const override;
};

class ZARemindData : public ZAReplacingData {
 public:
  static constexpr const char* kCategory = "ZARemindData";
  std::string innerPath(const ZETask&) const override;
};

class ZAUserInfoData : public ZAReplacingData {
 public:
  static constexpr const char* kCategory = "ZAUserInfoData";
  bool isAutoCache() const override { return true; }
  std::string innerPath(const ZETask& task) const override;

 protected:
  bool anyRequestType() const override { return true; }
};

// Both friend-request answers; `accept` picks the call.
class ZAFriendRequestAnswerData : public ZAReplacingData {
 public:
  std::string innerPath(const ZETask& task) const override;

 protected:
  bool anyRequestType() const override { return true; }
  virtual const char* path() const = 0;
};

class ZAAddFriendWithMidData : public ZAFriendRequestAnswerData {
 public:
  static constexpr const char* kCategory = "ZAAddFriendWithMidData";

 protected:
  const char* path() const override { return "/friend/acceptfriend.php"; }
};

class ZARefuseFriendWithMidData : public ZAFriendRequestAnswerData {
 public:
  static constexpr const char* kCategory = "ZARefuseFriendWithMidData";

 protected:
  const char* path() const override { return "/friend/refusefriend.php"; }
};
