#pragma once

// The message centre's two server lists, stored per signed-in user with their items
// under "data" and cached on disk: ZAMessageListData (replies, comments, likes, gifts
// and group activity; messageCenter.getTrendsList) and ZANoticeListData (the recent
// visitors first, friend requests and other notices; messageCenter.getNoticesList).
// Request type 0 refreshes a list, type 1 appends the page before its last item.

#include <string>

#include "core/ZAProjectData.h"
#include "core/ZEJson.h"

class ZAMessageCenterListData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The inner path of a page; `cursor` is the "ctime" of the last stored item.
  virtual std::string pagePath(int requestType, const std::string& cursor) const = 0;

 protected:
  virtual void patchAnswer(const ZEJson&) const {}
};

class ZAMessageListData : public ZAMessageCenterListData {
 public:
  static constexpr const char* kCategory = "ZAMessageListData";
  std::string pagePath(int requestType, const std::string& cursor) const override;

 protected:
  // A group invitation's sub line names the group.
  void patchAnswer(const ZEJson& json) const override;
};

class ZANoticeListData : public ZAMessageCenterListData {
 public:
  static constexpr const char* kCategory = "ZANoticeListData";
  std::string pagePath(int requestType, const std::string& cursor) const override;

  // The pending friend request `smid` of the list, answered: it becomes an accepted
  // (30026) or refused (30027) request whose sub line says so, and its row is
  // measured again. The index of the item, or -1 when the list holds no pending
  // request of that id (the list was refreshed meanwhile): then nothing changes.
  static int answerFriendRequest(const ZEJson& list, const std::string& smid, bool accepted);
};
