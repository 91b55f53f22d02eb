#pragma once

// The friendship between the signed-in user and another user, as the profile page
// asks and changes it. ZACheckFriendData keeps, per user id, the whole last answer
// of "friend.checkFriend" ("ismyfriend": 1 friends, or following a public account);
// ZAFriendDelete ends a friendship ("Friend.delete") and keeps nothing. Both take
// the other user's id in the argument "fuid" and keep nothing on disk.

#include "core/ZAProjectData.h"

class ZACheckFriendData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZACheckFriendData";
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  // Whether the stored answer for the user says friends.
  bool isFriend(std::int64_t uid);
};

class ZAFriendDelete : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAFriendDelete";
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson&, const std::shared_ptr<ZETask>&) override { return true; }
};
