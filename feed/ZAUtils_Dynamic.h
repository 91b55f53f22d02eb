#pragma once

// What every screen needs to know about a feed item without reading its many kinds
// one by one: the author as a user-info dictionary (the keys that user links and
// the tap dispatcher read), and the item summary: which object the item is about,
// who owns it, what user texts call it, and the same three things of the item it
// forwards. Both are pure readers; nothing is cached.

#include "core/ZEJson.h"
#include "platform/base/Value.h"

class ZAUtils_Dynamic {
 public:
  // Keys of user-info dictionaries.
  static constexpr const char* kUserUid = "UNIVIEW_USER_UID";
  static constexpr const char* kUserName = "UNIVIEW_USER_NAME";
  static constexpr const char* kUserLogo = "UNIVIEW_USER_LOGO";
  static constexpr const char* kUserType = "UNIVIEW_USER_TYPE";

  // Keys of the item summary.
  static constexpr const char* kObjectId = "kUniversal_Int64_ObjectId";
  static constexpr const char* kObjectUserInfo = "kUniversal_Dict_Object_UserInfo";
  static constexpr const char* kCategoryName = "kUniversal_Str_FeedCategoryName";
  static constexpr const char* kSourceObjectId = "kUniversal_Int64_Source_Objectid";
  static constexpr const char* kSourceUserInfo = "kUniversal_Dict_Source_UserInfo";
  static constexpr const char* kSourceCategoryName = "kUniversal_Str_FeedSourceCategoryName";
  static constexpr const char* kSourceAppid = "kUniversal_Int32_Source_Appid";

  // The author: "fuid" and "fstar" as sent (absent when missing), "fname" and
  // "flogo" as text.
  static base::DictionaryRef feedUserInfoOfData(const ZEJson& item);
  // The user of a user object {"uid", "name", "logo", "type"} (the "c" of a user
  // segment): empty without "uid", without the type key when "type" is missing.
  static base::DictionaryRef userInfoOfUserObject(const ZEJson& user);
  static base::DictionaryRef parseFeedTypeMetaData(const ZEJson& item);
};
