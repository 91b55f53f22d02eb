#pragma once

// A key-value memory cache (text keys, any values) that forgets everything on a
// memory warning. Main thread only.

#include <any>
#include <string>
#include <unordered_map>

#include "platform/base/Value.h"

class ZAUtils_CommonCache {
 public:
  ZAUtils_CommonCache();
  virtual ~ZAUtils_CommonCache();
  ZAUtils_CommonCache(const ZAUtils_CommonCache&) = delete;
  ZAUtils_CommonCache& operator=(const ZAUtils_CommonCache&) = delete;

  // Stores and answers the value; a missing value or a key that is not text stores
  // nothing and answers none.
  std::any addCacheForKey(const base::Value& key, std::any value);
  std::any getCacheForKey(const base::Value& key) const;
  void purgeCache();
  void didReceiveMemoryWarning() { purgeCache(); }
  std::size_t count() const { return cacheDict_.size(); }

 private:
  std::unordered_map<std::string, std::any> cacheDict_;
};
