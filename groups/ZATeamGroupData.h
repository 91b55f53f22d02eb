#pragma once

// The group side's data categories, one inner "bbs" call each (see ZATeamData for
// how paths are filled and answers kept):
//   group lists: joined, often visited, by category (paged by start), hot, may-like;
//   the group home's categories and recommendations, random groups for its welcome,
//   the finder's interesting groups, the unread group-message count;
//   one group's detail (notices) and its members (paged);
//   joining, quitting (also an administrator removing a member), inviting, and the
//   group notice sent through the upload queue.
//
// Patches. After the server took a join, a quit, a new topic or a notice, the
// class operations below change the held answers and tell each category's
// observers with a success of a task of that category (the patched id), so open
// lists redraw without a request. Each runs once per finished task and group,
// however many open screens hear of the same success and call it. Group ids are
// matched as 64-bit numbers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZAUploadDataBase.h"
#include "groups/ZATeamData.h"

class ZATeamGetMyJoinGroup : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamGetMyJoinGroup";
  ZATeamGetMyJoinGroup();
  static std::shared_ptr<ZATeamGetMyJoinGroup> instance();
  static void onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
  static void onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
};

class ZATeamGetHistoryGroup : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamGetHistoryGroup";
  ZATeamGetHistoryGroup();
  static std::shared_ptr<ZATeamGetHistoryGroup> instance();
  static void onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
  static void onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
};

class ZATeamGetCategoryGroup : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamGetCategoryGroup";
  ZATeamGetCategoryGroup();
  static std::shared_ptr<ZATeamGetCategoryGroup> instance();
  static void onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
  static void onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
};

class ZATeamHotListData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamHotListData";
  ZATeamHotListData();
  static std::shared_ptr<ZATeamHotListData> instance();
  static void onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
  static void onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
};

class ZATeamFavoriteData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamFavoriteData";
  ZATeamFavoriteData();
  static std::shared_ptr<ZATeamFavoriteData> instance();
  static void onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
  static void onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
};

class ZATeamGetGroupDetail : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamGetGroupDetail";
  ZATeamGetGroupDetail();
  static std::shared_ptr<ZATeamGetGroupDetail> instance();
  static void onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid);
  // The member count goes down by one but never below 0.
  static void onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid);
  static void onPostTopic(const std::shared_ptr<ZETask>& task, std::int64_t gid);
  // The notice list becomes the one text, or empty for an empty text.
  static void onEditNotice(const std::shared_ptr<ZETask>& task, const base::Value& text, std::int64_t gid);
};

class ZATeamGetGroupMember : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamGetGroupMember";
  ZATeamGetGroupMember();
  static std::shared_ptr<ZATeamGetGroupMember> instance();
  static constexpr const char* kListKey = "list";
  // The signed-in user's join or quit, or an administrator's removal of `uid`: the
  // count (never below 0), "join" of the group when `uid` is the signed-in user, and
  // its held members (a joined user in front once, a leaving one taken out). Nothing, and no notice,
  // when the group's members were never loaded.
  static void onMyJoinOrQuit(const std::shared_ptr<ZETask>& task, bool joined, std::int64_t uid,
                             std::int64_t gid);
};

class ZATeamJoinGroup : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamJoinGroup";
  ZATeamJoinGroup();
  static std::shared_ptr<ZATeamJoinGroup> instance();
  static constexpr const char* kGroupIds = "TEAM_JOIN_GROUP_IDS";
  std::string innerPathForTask(const ZETask& task) const override;
  // Every group id of a join task, in order; empty and malformed slots left out.
  static std::vector<std::int64_t> groupIds(const ZETask& task);
  // The "errno" of a refused join (0 when none) and the message to show for it:
  // the server's own for 400012 and 400013, else "加入已达上限" or "加入失败".
  static std::int64_t errorNumber(const base::Error& error);
  static std::string failureText(const base::Error& error);
};

class ZATeamQuitGroupData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamQuitGroupData";
  ZATeamQuitGroupData();
  static std::shared_ptr<ZATeamQuitGroupData> instance();
};

class ZATeamInviteData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamInviteData";
  ZATeamInviteData();
  static std::shared_ptr<ZATeamInviteData> instance();
};

class ZATeamGetRandomGroup : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamGetRandomGroup";
  ZATeamGetRandomGroup();
  static std::shared_ptr<ZATeamGetRandomGroup> instance();
};

class ZATeamGetNewMsgNumData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamGetNewMsgNumData";
  ZATeamGetNewMsgNumData();
  static std::shared_ptr<ZATeamGetNewMsgNumData> instance();
};

class ZATeamCategoryListData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamCategoryListData";
  ZATeamCategoryListData();
  static std::shared_ptr<ZATeamCategoryListData> instance();
  // The welcome flag ("first") of the signed-in user's held list: "1" shows the
  // welcome, "0" the groups.
  static void setWelcomeFlag(const char* value);
};

class ZATeamGetInterestingGroups : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamGetInterestingGroups";
  ZATeamGetInterestingGroups();
  static std::shared_ptr<ZATeamGetInterestingGroups> instance();
};

// The group notice, sent through the upload queue as a POST; the outbox shows
// "小组公告:" and the text.
class ZATeamPostBbsBulletin : public ZAUploadDataBase {
 public:
  static constexpr const char* kCategory = "ZATeamPostBbsBulletin";
  static constexpr const char* kPath =
      "/capi/rest.php?&method=bbs.postBbsBulletin&content={content}&gid={gid}&fuid={uid}";
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
};

// The groups whose names hold a text (argument "gname"), in one answer without
// pages; the held answer of the data id is replaced by each first or further
// page's answer, and other request types have nothing to ask.
class ZATeamSearchListData : public ZATeamData {
 public:
  static constexpr const char* kCategory = "ZATeamSearchListData";
  static constexpr const char* kNameKey = "gname";
  ZATeamSearchListData();
  static std::shared_ptr<ZATeamSearchListData> instance();
  // The first found item of the group is marked joined ("1") or left ("0").
  static void onJoinGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
  static void onQuitGroup(const std::shared_ptr<ZETask>& task, std::int64_t gid, std::int64_t dataID);
};
