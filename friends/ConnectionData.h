#pragma once

// The connections (friends of friends) and the common friends with one person.
//
// ZAConnectionListData keeps the signed-in user's connections under the user's id:
// the answer's "result" -> "users", ten a page, narrowed by the filter in the
// preferences ("kUserDefault_Gender_Type" 0 all, 1 male, 2 female;
// "kUserDefault_Online_Status" 1 online only). A page is appended without the people
// already held (by "uid").
//
// ZAConnectionCommonFriendsData keeps, per other person (the data id is that person's
// id), the friends the user shares with them: "userinfo", ten first, then five a page.

#include <cstdint>
#include <string>

#include "core/AgentRequestData.h"

class ZAConnectionListData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZAConnectionListData";
  static constexpr const char* kGenderKey = "kUserDefault_Gender_Type";
  static constexpr const char* kOnlineKey = "kUserDefault_Online_Status";
  static constexpr const char* kNeedRefreshKey = "kUserDefault_Need_Refresh";
  static constexpr int kPage = 10;

  ZAConnectionListData() : AgentRequestData(Shape{.sends = Types::RefreshAndMore}) {}
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // Empty for request types other than 0 and 1.
  std::string innerPath(const ZETask& task) const;
  std::string innerPathForTask(const ZETask& task) const override { return innerPath(task); }
  // "all", "male", "female", or "" for a value outside the three.
  static std::string genderWord(std::int64_t genderType);
  // Appends the answer's rows that `dest` (a dictionary holding "result" -> "users")
  // does not hold yet, by "uid"; creates the list when there is none.
  static void appendNewRows(const base::Value& answer, const base::Value& dest);
  // The held rows of the signed-in user (an empty array when there are none).
  static ZEJson signedInUsers();

  // A friend request to `uid` went through: its row shows "request sent" (2) and
  // every observer of the list hears of it as a success, without a request.
  static void onAddFriend(std::int64_t uid, std::int64_t dataId);
};

class ZAConnectionCommonFriendsData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZAConnectionCommonFriendsData";
  static constexpr const char* kFuid = "fuid";
  static constexpr int kFirstPage = 10;
  static constexpr int kPage = 5;

  ZAConnectionCommonFriendsData() : AgentRequestData(Shape{.sends = Types::RefreshAndMore}) {}
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // Empty for request types other than 0 and 1.
  std::string innerPath(const ZETask& task) const;
  std::string innerPathForTask(const ZETask& task) const override { return innerPath(task); }
};
