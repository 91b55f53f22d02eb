#pragma once

// The grids of people on a user's profile: four avatars to a row, each with the
// name and an online badge. ZAProfileVisitorModel2UI lays out the recent visitors
// (with the time of the visit, rows of 108 points); ZAProfileFriendModel2UI a
// user's friends or fans (rows of 93 points). A tap on an avatar carries the
// person's user dictionary with touch type 1, which opens that person's profile.

#include "core/ZEJson.h"
#include "layout/ZEModel2UI.h"

class ZAProfilePeopleModel2UI : public ZEModel2UI {
 public:
  static constexpr int kPerRow = 4;

  base::ArrayRef groupedDataOfListData(const base::ArrayRef& list) override;
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;

  // The user dictionary of one person ("uid", `nameKey`, "icon120", "type", "gender").
  static base::DictionaryRef userInfoOf(const ZEJson& person, const char* nameKey);

 protected:
  ZAProfilePeopleModel2UI(const char* nameKey, int height, bool showsTime)
      : nameKey_(nameKey), height_(height), showsTime_(showsTime) {}

 private:
  const char* nameKey_;
  int height_;
  bool showsTime_;
};

class ZAProfileVisitorModel2UI : public ZAProfilePeopleModel2UI {
 public:
  static constexpr int kHeight = 108;
  ZAProfileVisitorModel2UI() : ZAProfilePeopleModel2UI("name", kHeight, true) {}
  static base::DictionaryRef convertUniviewUserInfo(const ZEJson& visitor) {
    return userInfoOf(visitor, "name");
  }
};

class ZAProfileFriendModel2UI : public ZAProfilePeopleModel2UI {
 public:
  static constexpr int kHeight = 93;
  ZAProfileFriendModel2UI() : ZAProfilePeopleModel2UI("real_name", kHeight, false) {}
  static base::DictionaryRef convertUniviewUserInfo(const ZEJson& friendJson) {
    return userInfoOf(friendJson, "real_name");
  }
};
