#pragma once

// Settings of the signed-in user kept in a file of their own (the composers'
// share switches among them). Each user has a file in their documents folder;
// the manager follows whoever is signed in.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Value.h"

class ZAUserConfigManager {
 public:
  static constexpr const char* kRecordWeibo = "RECORD_SNS_WEIBO_KEY";
  static constexpr const char* kRecordQQ = "RECORD_SNS_QQ_KEY";
  static constexpr const char* kPhotoWeibo = "PHOTO_SNS_WEIBO_KEY";
  static constexpr const char* kPhotoQQ = "PHOTO_SNS_QQ_KEY";

  static ZAUserConfigManager& sharedInstance();

  // The stored value, or absent (also while nobody is signed in).
  base::Value getConfigValueForKey(const std::string& key);
  // Stores the value in the signed-in user's file; false when nobody is signed in
  // or the file cannot be written.
  bool saveConfigValue(const base::Value& value, const std::string& key);

 private:
  // Loads the signed-in user's file when the user changed; the four share switches
  // start true.
  base::DictionaryRef current();
  std::optional<std::filesystem::path> pathFor(const std::string& uid) const;

  std::string uid_;
  base::DictionaryRef values_;
};
