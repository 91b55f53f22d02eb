#pragma once

// The grids of people a profile opens: ZAProfileVisitorListController ("最近来访",
// the recent visitors of the user {"kProfileVisitorController_Int64_Fuid": id}) and
// ZAProfileFriendListController ("%@的好友", or "%@的粉丝" for a public account,
// "我" for the signed-in user's own; entry data the profile's user dictionary).
// A tap on an avatar opens that person's profile.

#include <cstdint>
#include <string>

#include "profile/ZAProfileListScreen.h"

class ZAProfileVisitorListController : public ZAProfileListScreen {
 public:
  static constexpr const char* kFuid = "kProfileVisitorController_Int64_Fuid";
  void viewDidLoad() override;
  std::int64_t fuid() const { return fuid_; }

 protected:
  Binding binding() const override;
  void readEntry(const base::Value& data) override;

 private:
  std::int64_t fuid_ = 0;
};

class ZAProfileFriendListController : public ZAProfileListScreen {
 public:
  void viewDidLoad() override;
  std::int64_t ownerId() const { return ownerId_; }
  // "%@的%@": "我" or the owner's name, then "粉丝" or "好友".
  static std::string titleFor(bool own, const std::string& name, bool publicAccount);

 protected:
  Binding binding() const override;
  void readEntry(const base::Value& data) override;

 private:
  std::int64_t ownerId_ = 0;
  std::string title_;
};
