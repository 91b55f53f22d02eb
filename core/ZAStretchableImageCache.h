#pragma once

// The client's cache of bundle images: plain ones under their name, stretchable ones
// under "name{left:top}". It empties itself on a memory warning. Main thread only.

#include <string>
#include <unordered_map>

#include "platform/gfx/Image.h"

class ZAStretchableImageCache {
 public:
  static ZAStretchableImageCache& sharedInstance();
  ZAStretchableImageCache();
  ~ZAStretchableImageCache();
  ZAStretchableImageCache(const ZAStretchableImageCache&) = delete;
  ZAStretchableImageCache& operator=(const ZAStretchableImageCache&) = delete;

  gfx::Image originImageNamed(const std::string& name);
  gfx::Image imageNamed(const std::string& name, int leftCapwidth, int topCapHeight);
  void unloadAllCachedImages();
  void didReceiveMemoryWarning() { unloadAllCachedImages(); }

  static std::string keyFor(const std::string& name, int leftCapwidth, int topCapHeight);
  std::size_t count() const { return stretchableImages_.size(); }

 private:
  std::unordered_map<std::string, gfx::Image> stretchableImages_;
};
