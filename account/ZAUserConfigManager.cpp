#include "account/ZAUserConfigManager.h"

#include "core/ZAConfigs.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"

ZAUserConfigManager& ZAUserConfigManager::sharedInstance() {
  static ZAUserConfigManager manager;
  return manager;
}

std::optional<std::filesystem::path> ZAUserConfigManager::pathFor(const std::string& uid) const {
  if (uid.empty() || uid.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return base::Paths::documentsDir() / uid / "ZAUserConfig.plist";
}

base::DictionaryRef ZAUserConfigManager::current() {
  std::string uid = ZAConfigs::sharedInstance().uid().value_or("");
  auto path = pathFor(uid);
  if (!path) {
    uid_.clear();
    values_ = nullptr;
    return nullptr;
  }
  if (values_ && uid == uid_) return values_;
  uid_ = uid;
  values_ = base::PropertyList::readDictionary(*path);
  values_ = values_ ? base::Value(values_).deepCopy(true).dictionaryValue() : base::Dictionary::make();
  bool added = false;
  for (const char* key : {kRecordWeibo, kRecordQQ, kPhotoWeibo, kPhotoQQ})
    if (!values_->contains(key)) {
      values_->set(key, true);
      added = true;
    }
  // The defaults hold in memory even when the file cannot take them.
  if (added && !(base::FileUtil::makeDirs(path->parent_path()) &&
                 base::PropertyList::writeFile(*path, base::Value(values_))))
    base::Log::warning("user configuration: the default switches could not be saved");
  return values_;
}

base::Value ZAUserConfigManager::getConfigValueForKey(const std::string& key) {
  auto values = current();
  return values ? values->get(key) : base::Value();
}

bool ZAUserConfigManager::saveConfigValue(const base::Value& value, const std::string& key) {
  auto values = current();
  if (!values) return false;
  values->set(key, value);
  auto path = *pathFor(uid_);
  return base::FileUtil::makeDirs(path.parent_path()) &&
         base::PropertyList::writeFile(path, base::Value(values));
}
