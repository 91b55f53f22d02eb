#pragma once

// The signed-in user's friend list: the whole answer of the friend-list call
// (up to 5000 entries) per data id, cached under the user's folder, announced
// with "kEventRefreshFriend" after every processed answer.

#include "core/ZAProjectData.h"

class ZAMyFriendListData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAMyFriendListData";
  static constexpr const char* kInnerPath =
      "/zeapi/friend/"
      "friendlist_ze.php?&uid=&n=5000&lg=1&vn=40&hidepy=1&hidestate=1&usecache=1&uniq=1345087169";

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  std::optional<std::string> objectListKeyForID(std::int64_t) const override {
    return std::string("friends");
  }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The signed-in user's store (under ZEBaseData::signedInUid()): what every reader
  // of the friend list reads (an empty store when there is none).
  static ZEJson signedInStore();
  // A refresh of the signed-in user's list, sent by `sender`.
  static void refresh(base::ObjectRef sender);
};
