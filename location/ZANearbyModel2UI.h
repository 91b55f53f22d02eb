#pragma once

// The rows of the nearby lists (ZANearbyData's items):
// - ZANearbyPeopleListModel2UI: one stranger's check-in a row (84 high): avatar,
//   name with the online mark, sex, time and distance, the status line; the
//   signed-in user's own row carries the check-in button instead of time and
//   distance. A tap on the row opens the profile.
// - ZANearbyPeopleGroupModel2UI: four avatars a row with distance strips ("我"
//   on the own one).
// - ZANearbyPhotoGroupModel2UI: per place a header row (37 high, "查看全部》"), then
//   its photos four a row (78 high), each with its owner's avatar.
// - ZANearbyPhotoDetailModel2UI: the photos of one place, three a row (106 high).
// - ZANearbyPhotoListModel2UI: the photos tab's list style, which it never shows.

#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "layout/ZEModel2UI.h"

class ZANearbyModel2UI : public ZEModel2UI {
 public:
  // Touch types of the rows' controls.
  static constexpr int kTouchUser = 1;
  static constexpr int kTouchCheckIn = 20;
  // {"UNIVIEW_USER_UID", "UNIVIEW_USER_NAME", "UNIVIEW_USER_LOGO", "UNIVIEW_USER_GENDER"} of a user.
  static base::DictionaryRef convertUniviewUserInfo(const base::Value& user);
  // Whether the user is the signed-in one.
  static bool isSignedInUser(const base::Value& user);
  static std::string distanceText(const base::Value& distance);
  static std::string sexPicture(const base::Value& gender);
  // The items of a grid row, at most `perRow` of them.
  static std::vector<ZEJson> rowItems(const base::Value& row, int perRow);
};

class ZANearbyPeopleListModel2UI : public ZANearbyModel2UI {
 public:
  static constexpr int kHeight = 84;
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
};

class ZANearbyPeopleGroupModel2UI : public ZANearbyModel2UI {
 public:
  static constexpr int kHeight = 84, kPerRow = 4;
  base::ArrayRef groupedDataOfListData(const base::ArrayRef& list) override;
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
};

class ZANearbyPhotoGroupModel2UI : public ZANearbyModel2UI {
 public:
  static constexpr int kHeaderHeight = 37, kRowHeight = 78, kPerRow = 4;
  base::ArrayRef groupedDataOfListData(const base::ArrayRef& list) override;
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
};

class ZANearbyPhotoDetailModel2UI : public ZANearbyModel2UI {
 public:
  static constexpr int kHeight = 106, kPerRow = 3;
  base::ArrayRef groupedDataOfListData(const base::ArrayRef& list) override;
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
};

class ZANearbyPhotoListModel2UI : public ZANearbyModel2UI {};
