#pragma once

// A friend request to one person (friend.addFriend). Task: data id = the person's
// id, "friendUid" = that id as text, and after a captcha refusal "code" and "rcode".
// Screens send it through ZAFriendRequest, which runs the captcha exchange.

#include "core/ZAProjectData.h"
#include "platform/base/Id.h"

class ZAAddFriendData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAAddFriendData";
  static constexpr const char* kFriendUid = "friendUid";

  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  // The inner path, its values percent-encoded; empty without a "friendUid".
  static std::string innerPath(const ZETask& task);
  // No request (nothing is sent) for a task without a "friendUid".
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // A request for the person, sent by `sender`.
  static std::shared_ptr<ZETask> taskFor(base::Id uid, base::ObjectRef sender);
};
