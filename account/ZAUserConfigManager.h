#pragma once

// A few device-wide user options in "userConfigManager.plist" of the documents
// folder (the composers' switches for also sharing to Weibo and QQ among them).
// Every operation reads the file afresh; nothing stays in memory.

#include <filesystem>
#include <string>

#include "platform/base/Value.h"

class ZAUserConfigManager {
 public:
  static constexpr const char* kRecordWeibo = "RECORD_SNS_WEIBO_KEY";
  static constexpr const char* kRecordQQ = "RECORD_SNS_QQ_KEY";
  static constexpr const char* kPhotoWeibo = "PHOTO_SNS_WEIBO_KEY";
  static constexpr const char* kPhotoQQ = "PHOTO_SNS_QQ_KEY";
  static constexpr const char* kFileName = "userConfigManager.plist";

  // Made on first use, which gives the four share switches their default (on).
  static ZAUserConfigManager& sharedInstance();

  // The stored value, or absent (also for an empty key).
  base::Value getConfigValueForKey(const std::string& key);
  // Stores the value (an absent value or empty key changes nothing); false when the
  // file cannot be written.
  bool saveConfigValue(const base::Value& value, const std::string& key);
  // Stores the value only when the key is not in the file yet.
  bool setDefaultConfigValue(const base::Value& value, const std::string& key);

  static std::filesystem::path filePath();

 private:
  ZAUserConfigManager() = default;
  base::DictionaryRef read();
  // The defaults, once for each data folder.
  void ensureDefaults();
  std::uint64_t defaultsFor_ = 0;
};
