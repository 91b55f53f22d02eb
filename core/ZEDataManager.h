#pragma once

// The registry of data categories: one instance per category name, created by name
// on first use (running its initialisation, the cache load included) and kept
// until the process ends. At sign-out every instance forgets its in-memory data,
// so the next user never sees the previous user's lists.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/CategoryName.h"
#include "core/ZEBaseData.h"

class ZEDataManager {
 public:
  static ZEDataManager& sharedInstance();

  // The instance for the name; nullptr for an empty name or one that names no
  // registered data category (nothing is stored then).
  ZEBaseDataRef getZEDataForCategory(std::string_view name);
  ZEBaseDataRef getZEDataForCategory(const CategoryName& name) { return getZEDataForCategory(name.text()); }
  // The same as the category's class; none when the name names no category or one
  // of another class.
  template <class Data>
  std::shared_ptr<Data> getZEDataForCategory(std::string_view name) {
    return std::dynamic_pointer_cast<Data>(getZEDataForCategory(name));
  }
  template <class Data>
  std::shared_ptr<Data> getZEDataForCategory(const CategoryName& name) {
    return getZEDataForCategory<Data>(name.text());
  }
  // Looks an instance up without creating it.
  ZEBaseDataRef existingDataForCategory(std::string_view name) const;
  std::vector<std::string> allDataCategories() const;
  // Instances are never dropped.
  void removeDataCategory(std::string_view) {}
  void didReceiveMemoryWarning() {}
  // Empties every instance's store and statuses (files stay). Main thread.
  void clearAllMemory();

 private:
  ZEDataManager();
  mutable std::recursive_mutex mutex_;
  std::map<std::string, ZEBaseDataRef, std::less<>> dataModules_;
};
