/*
 * Creates data categories by class name on first request and hands out the same instance
 * afterwards. One lock guards the map, and a logout event empties the stored instances without
 * removing them from it.
 */
#include "core/ZEDataManager.h"

#include "core/ZAUtils_EventBus.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

TAVELO_SHARED_INSTANCE(ZEDataManager, sharedInstance)

ZEDataManager::ZEDataManager() {
  ZAUtils_EventBus::addEventListener("notify_user_logout", this,
                                     [this](const base::Notification&) { clearAllMemory(); });
}

ZEBaseDataRef ZEDataManager::getZEDataForCategory(std::string_view name) {
  if (name.empty()) return nullptr;
  ZEBaseDataRef created;
  {
    // The mutex is recursive, so an initializeCategory that asks this registry for a category on
    // the same thread does not deadlock. The instance is already in the map by then, so even its
    // own name is found.
    std::lock_guard lock(mutex_);
    auto it = dataModules_.find(name);
    if (it != dataModules_.end()) return it->second;
    created = base::ClassRegistry::createAs<ZEBaseData>(name);
    if (!created) return nullptr;
    dataModules_.emplace(std::string(name), created);
    // Under the lock, so that a second caller never sees an instance whose name is unset.
    created->initializeCategory(CategoryName::constant(name));
  }
  return created;
}

ZEBaseDataRef ZEDataManager::existingDataForCategory(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = dataModules_.find(name);
  return it == dataModules_.end() ? nullptr : it->second;
}

std::vector<std::string> ZEDataManager::allDataCategories() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [name, data] : dataModules_) names.push_back(name);
  return names;
}

void ZEDataManager::clearAllMemory() {
  std::vector<ZEBaseDataRef> all;
  {
    std::lock_guard lock(mutex_);
    // Copies the references so that clearMemory runs without the lock held.
    for (const auto& [name, data] : dataModules_) all.push_back(data);
  }
  for (const auto& data : all) data->clearMemory();
}
