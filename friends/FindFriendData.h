#pragma once

// The lists of the add-friend and friend search screens, each kept under the
// signed-in user's id and never cached to disk:
// - ZAMaybeKnowFriendListData: people the user may know (friend.getListByMobile),
//   20 a batch, matched against the address book's numbers when the task carries
//   them ("mobiles", read only after the user allowed it);
// - ZASearchAccountData: the person whose account is the keyword (friend.findbyaccount);
// - ZASearchNameData: people whose name holds the keyword (friend.findbyname),
//   20 a page, type 1 appending the next page.
// Every value that comes from the user (the keyword, the numbers) is percent-encoded
// into the inner path, so that a "+" stays a plus and a "&" starts no parameter.

#include <string>

#include "core/AgentRequestData.h"

class ZAMaybeKnowFriendListData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZAMaybeKnowFriendListData";
  static constexpr const char* kUseAddressBook = "useAddressBook";
  // The numbers as the request sends them: each followed by ",".
  static constexpr const char* kMobiles = "mobiles";
  static constexpr int kBatch = 20;

  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  std::string innerPath(const ZETask& task) const;
  std::string innerPathForTask(const ZETask& task) const override { return innerPath(task); }
  // People received since the last reset: the "start" of the next batch.
  int currentStartIndex() const { return currentStartIndex_; }
  void resetState() { currentStartIndex_ = 0; }

  static std::shared_ptr<ZAMaybeKnowFriendListData> shared();

 private:
  int currentStartIndex_ = 0;
};

class ZASearchAccountData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZASearchAccountData";
  static constexpr const char* kKeyword = "keyword";

  ZASearchAccountData() : AgentRequestData(Shape{.sends = Types::RefreshAndMore}) {}
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // Empty for request types other than 0 and 1.
  static std::string innerPath(const ZETask& task);
  std::string innerPathForTask(const ZETask& task) const override { return innerPath(task); }
};

class ZASearchNameData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZASearchNameData";
  static constexpr int kPage = 20;

  ZASearchNameData() : AgentRequestData(Shape{.sends = Types::RefreshAndMore}) {}
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // Empty for request types other than 0 and 1.
  std::string innerPath(const ZETask& task) const;
  std::string innerPathForTask(const ZETask& task) const override { return innerPath(task); }
};
