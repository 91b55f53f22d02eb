#include "account/ZAUserConfigManager.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Singleton.h"

ZAUserConfigManager& ZAUserConfigManager::sharedInstance() {
  static base::Singleton<ZAUserConfigManager> manager([] { return new ZAUserConfigManager; });
  manager->ensureDefaults();
  return *manager;
}

std::filesystem::path ZAUserConfigManager::filePath() { return base::Paths::documentsDir() / kFileName; }

void ZAUserConfigManager::ensureDefaults() {
  // Generations start at 1, so a fresh manager always sets its defaults.
  auto generation = base::Paths::generation() + 1;
  if (defaultsFor_ == generation) return;
  defaultsFor_ = generation;
  for (const char* key : {kRecordWeibo, kPhotoWeibo, kRecordQQ, kPhotoQQ}) setDefaultConfigValue(true, key);
}

base::DictionaryRef ZAUserConfigManager::read() {
  auto path = filePath();
  // A file that cannot serve is moved aside as damaged, not overwritten by the next value.
  auto stored =
      base::PropertyList::readDictionaryOrSetAside(path, std::uintmax_t(1) << 20, "user configuration");
  if (stored) return base::Value(stored).deepCopy(true).dictionaryValue();
  auto empty = base::Dictionary::make();
  // An empty file is left for the next read; without it the values live in memory only.
  if (!std::filesystem::exists(path) && !base::PropertyList::writeFile(path, base::Value(empty)))
    base::Log::warning("user configuration: " + path.filename().string() + " could not be created");
  return empty;
}

base::Value ZAUserConfigManager::getConfigValueForKey(const std::string& key) {
  if (key.empty()) return {};
  return read()->get(key);
}

bool ZAUserConfigManager::saveConfigValue(const base::Value& value, const std::string& key) {
  if (key.empty() || value.isAbsent()) return false;
  auto values = read();
  values->set(key, value);
  return base::PropertyList::writeFile(filePath(), base::Value(values));
}

bool ZAUserConfigManager::setDefaultConfigValue(const base::Value& value, const std::string& key) {
  if (key.empty() || value.isAbsent()) return false;
  auto values = read();
  if (values->contains(key)) return true;
  values->set(key, value);
  return base::PropertyList::writeFile(filePath(), base::Value(values));
}
