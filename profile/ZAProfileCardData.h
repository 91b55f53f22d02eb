#pragma once

// The profile card's calls, each through the agent endpoint with the shown user's
// id as data id:
//   ZAProfileDailyTaskInfoData  "upgrade.getDailyTaskInfo": the daily tasks and the
//                               level description ("data"."daily_task", "upgrade_desc")
//   ZAProfileTopData            "upgrade.getTopUsers": the level ranking ("data", entries
//                               in rank order)
//   ZAActivityData              "account.getLevelActivityList": the experience and points
//                               activities of the signed-in user, cached per user
//   ZAProfileSetUserInfoData    "account.updateInfos": one changed personal field; on
//                               success the stored user information takes it
// The lists keep the whole last answer per id.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/AgentRequestData.h"
#include "core/ZAProjectData.h"

// Argument "fuid": the shown user's id as decimal text.
class ZAProfileDailyTaskInfoData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZAProfileDailyTaskInfoData";
  ZAProfileDailyTaskInfoData()
      : AgentRequestData(Shape{.path = "/capi/rest.php?method=upgrade.getDailyTaskInfo&fuid={fuid}",
                               .sends = Types::RefreshAndMore,
                               .keeps = Types::RefreshAndMore}) {}
};

class ZAProfileTopData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZAProfileTopData";
  ZAProfileTopData()
      : AgentRequestData(Shape{.path = "/capi/rest.php?method=upgrade.getTopUsers&fuid={fuid}",
                               .sends = Types::RefreshAndMore,
                               .keeps = Types::RefreshAndMore}) {}
};

// Stored under the signed-in user's id and kept on disk per user.
class ZAActivityData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZAActivityData";
  ZAActivityData()
      : AgentRequestData(Shape{.path = "/capi/rest.php?&method=account.getLevelActivityList",
                               .autoCache = true,
                               .sends = Types::Refresh,
                               .keeps = Types::Refresh}) {}
};

class ZAProfileSetUserInfoData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZAProfileSetUserInfoData";
  static constexpr const char* kYear = "kProfile_SetUserInfo_Int32_Birthday_Year";
  static constexpr const char* kMonth = "kProfile_SetUserInfo_Int32_Birthday_Month";
  static constexpr const char* kDay = "kProfile_SetUserInfo_Int32_Birthday_Day";
  static constexpr const char* kCity = "kProfile_SetUserInfo_Str_City";
  static constexpr const char* kMobile = "kProfile_SetUserInfo_Str_Mobile";
  static constexpr const char* kGender = "kProfile_SetUserInfo_Str_Gender";

  static std::shared_ptr<ZAProfileSetUserInfoData> shared();

  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // Sends a change once those given before it have answered: the changes reach the
  // server one at a time, in the order given, and none replaces or cancels another
  // (the category joins each task's senders, so a screen that cancels its own
  // requests leaves them running).
  void sendInOrder(const std::shared_ptr<ZETask>& task);
  // Changes given but not sent yet.
  std::size_t waitingCount() const { return waiting_.size(); }

 private:
  class Follower;
  void finished(const std::shared_ptr<ZETask>& task);
  void sendNext();

  std::deque<std::shared_ptr<ZETask>> waiting_;
  std::shared_ptr<ZETask> running_;
  std::shared_ptr<Follower> follower_;
};
