/*
 * Looks images up in one map and loads them from the bundle on a miss. Plain and stretchable forms
 * are separate entries, so one picture can be held several times with different caps. A memory
 * warning empties the map, and later lookups fill it again.
 */
#include "core/ZAStretchableImageCache.h"

#include "core/ZAUtils_EventBus.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"

TAVELO_SHARED_INSTANCE(ZAStretchableImageCache, sharedInstance)

ZAStretchableImageCache::ZAStretchableImageCache() {
  stretchableImages_.reserve(25);
  // The listener captures this, so the destructor has to remove it before the object goes away.
  ZAUtils_EventBus::addEventListener(ui::Application::kDidReceiveMemoryWarning, this,
                                     [this](const base::Notification&) { didReceiveMemoryWarning(); });
}

ZAStretchableImageCache::~ZAStretchableImageCache() { ZAUtils_EventBus::removeEventListenerWithTarget(this); }

std::string ZAStretchableImageCache::keyFor(const std::string& name, int leftCapwidth, int topCapHeight) {
  // Name "bg" with caps 10 and 5 gives "bg{10:5}".
  return name + "{" + std::to_string(leftCapwidth) + ":" + std::to_string(topCapHeight) + "}";
}

gfx::Image ZAStretchableImageCache::originImageNamed(const std::string& name) {
  if (auto it = stretchableImages_.find(name); it != stretchableImages_.end()) return it->second;
  gfx::Image image = ui::BundleImages::named(name);
  // A failed load is not stored, so the next call tries the bundle again.
  if (!image.isNull()) stretchableImages_[name] = image;
  return image;
}

gfx::Image ZAStretchableImageCache::imageNamed(const std::string& name, int leftCapwidth, int topCapHeight) {
  std::string key = keyFor(name, leftCapwidth, topCapHeight);
  if (auto it = stretchableImages_.find(key); it != stretchableImages_.end()) return it->second;
  gfx::Image image = ui::BundleImages::named(name);
  if (image.isNull()) return {};
  image = image.stretchable(leftCapwidth, topCapHeight);
  stretchableImages_[key] = image;
  return image;
}

void ZAStretchableImageCache::unloadAllCachedImages() { stretchableImages_.clear(); }
