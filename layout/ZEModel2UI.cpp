/*
 * Finds layout objects by class name and packs layout results into cell-info dictionaries. The
 * first successful lookup of a name creates the layout through the class registry, and later
 * lookups share that object. The list entry point passes its work on to itemData(), so a subclass
 * that ignores neighbours overrides only the latter.
 */
#include "layout/ZEModel2UI.h"

#include <unordered_map>

#include "layout/UniviewValue.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

TAVELO_REGISTER_CLASS(ZEModel2UI);

std::shared_ptr<ZEModel2UI> ZEModel2UI::layoutNamed(std::string_view className) {
  // Main thread, like every layout.
  static base::Singleton<std::unordered_map<std::string, std::shared_ptr<ZEModel2UI>>> layouts;
  std::string name(className);
  auto it = layouts->find(name);
  if (it != layouts->end()) return it->second;
  auto layout = base::ClassRegistry::createAs<ZEModel2UI>(name);
  // Only a layout that was found is kept; an unknown name goes to the registry again next time.
  if (layout) (*layouts)[name] = layout;
  return layout;
}

base::DictionaryRef ZEModel2UI::modelListData(const base::ArrayRef& /*list*/, const base::Value& item,
                                              ui::IndexPath indexPath, int width, bool onlyComputeHeight) {
  return itemData(item, indexPath, width, onlyComputeHeight);
}

base::DictionaryRef ZEModel2UI::itemData(const base::Value&, ui::IndexPath, int, bool) { return nullptr; }

base::DictionaryRef ZEModel2UI::cellInfo(gfx::Size size, base::ArrayRef elements, base::Value univiewInfo,
                                         const std::vector<std::string>& imageUrls) {
  auto info = base::Dictionary::make();
  UniviewValue::setSize(*info, "size", size);
  if (elements) info->set("elements", elements);
  if (!univiewInfo.isAbsent()) info->set("univiewInfo", std::move(univiewInfo));
  // With no pictures "r" is left out altogether, so readers must expect it to be absent.
  if (!imageUrls.empty()) {
    auto urls = base::Array::make();
    for (const auto& u : imageUrls) urls->push(u);
    info->set("r", base::Dictionary::make({{"i", urls}}));
  }
  return info;
}

gfx::Size ZEModel2UI::sizeOf(const base::DictionaryRef& cellInfo) {
  return cellInfo ? UniviewValue::size(*cellInfo, "size") : gfx::Size();
}

// The width is part of the key because row heights depend on it: list "feed" at 320 gives
// "height_cache_feed_320".
std::string ZEModel2UI::heightCacheKey(std::string_view listId, int width) {
  return "height_cache_" + std::string(listId) + "_" + std::to_string(width);
}
