#pragma once

// The authorisation data that the QQ and Weibo kits hand back after a sign-in,
// kept under the keys "QQAuthData" and "WeiboAuthData". The tokens are secrets:
// they live in the credential store (service = the key, account = the field), and
// the preferences store keeps only the other fields (expiry date, open id or user
// id) under the key. A dictionary that an older client left in the preferences
// with its tokens in the clear is moved over when it is first read.

#include <string>

#include "platform/base/Value.h"

class ZAKitAuthorization {
 public:
  static constexpr const char* kQQAuthData = "QQAuthData";
  static constexpr const char* kWeiboAuthData = "WeiboAuthData";
  static constexpr const char* kAccessTokenKey = "AccessTokenKey";
  static constexpr const char* kExpirationDateKey = "ExpirationDateKey";
  static constexpr const char* kOpenId = "OpenId";
  static constexpr const char* kUserIDKey = "UserIDKey";
  static constexpr const char* kRefreshToken = "refresh_token";

  // The whole dictionary (secrets included), or null when nothing is stored.
  static base::DictionaryRef read(const std::string& key);
  // Replaces what is stored under the key; false when a secret could not be stored
  // (then nothing of it is kept in the clear either).
  static bool write(const std::string& key, const base::DictionaryRef& authorization);
  static void remove(const std::string& key);

  static bool isSecretField(const std::string& field);
};
