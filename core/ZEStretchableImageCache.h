#pragma once

// The framework's cache of stretchable bundle images, per name and cap pair (or drawn
// size). The request engine empties it on a memory warning. Main thread only.

#include <map>
#include <string>
#include <utility>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

class ZEStretchableImageCache {
 public:
  static ZEStretchableImageCache& sharedInstance();

  // The bundle image made stretchable with the caps; null (and nothing stored) when missing.
  gfx::Image imageNamed(const std::string& name, int leftCapWidth, int topCapHeight);
  // The stretchable image drawn to fill `size` at the screen's scale. Shares its
  // keys with the caps above: caps (a, b) and size (a, b) of one name are one entry.
  gfx::Image imageNamed(const std::string& name, gfx::Size size, int leftCapWidth, int topCapHeight);
  void unloadAllCachedImages();

  std::size_t count() const;

 private:
  std::map<std::string, std::map<std::pair<double, double>, gfx::Image>> stretchableImages_;
};
