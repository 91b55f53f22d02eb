#pragma once

// The friends with a birthday soon: the whole answer of the friend-list call with
// type 6 ("birthlist", in the server's order) per data id, cached under the user's
// folder. The birthday poller refreshes it; the gift screen and the left menu read it.

#include "core/ZAProjectData.h"

class ZABirthFriendData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZABirthFriendData";
  static constexpr const char* kInnerPath =
      "/zeapi/friend/"
      "friendlist_ze.php?&uid=&n=5000&lg=1&vn=40&hidepy=1&type=6&hidestate=1&usecache=1&uniq=1345087169";

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The signed-in user's "birthlist" (an empty list when nothing is stored).
  static ZEJson signedInBirthList();
};
