/*
 * Holds values in a map and empties it when the event bus reports a memory warning.
 */
#include "core/ZAUtils_CommonCache.h"

#include "core/ZAUtils_EventBus.h"
#include "platform/ui/Application.h"

ZAUtils_CommonCache::ZAUtils_CommonCache() {
  ZAUtils_EventBus::addEventListener(ui::Application::kDidReceiveMemoryWarning, this,
                                     [this](const base::Notification&) { didReceiveMemoryWarning(); });
}

ZAUtils_CommonCache::~ZAUtils_CommonCache() {
  // The callback registered in the constructor captures this object, so it must be removed under
  // the same token before the object is gone.
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  purgeCache();
}

std::any ZAUtils_CommonCache::addCacheForKey(const base::Value& key, std::any value) {
  if (!key.isString() || !value.has_value()) return {};
  cacheDict_[key.stringValue()] = value;
  return value;
}

std::any ZAUtils_CommonCache::getCacheForKey(const base::Value& key) const {
  if (!key.isString()) return {};
  auto it = cacheDict_.find(key.stringValue());
  // An empty result means a miss, since addCacheForKey refuses empty values.
  return it == cacheDict_.end() ? std::any() : it->second;
}

void ZAUtils_CommonCache::purgeCache() { cacheDict_.clear(); }
