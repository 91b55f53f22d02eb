/*
 * Keeps prepared images in a two-level map, first by name and then by a pair of numbers. Both
 * lookups work alike: they return a stored image if there is one, else load the bundle image,
 * prepare it and store it. Failures are not stored, so the next call tries again.
 */
#include "core/ZEStretchableImageCache.h"

#include "platform/base/Singleton.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Screen.h"

TAVELO_SHARED_INSTANCE(ZEStretchableImageCache, sharedInstance)

gfx::Image ZEStretchableImageCache::imageNamed(const std::string& name, int leftCapWidth, int topCapHeight) {
  // This creates an empty inner map even for a name that has no image; count() adds up the inner
  // sizes, so such a name counts as nothing.
  auto& images = stretchableImages_[name];
  std::pair<double, double> key{double(leftCapWidth), double(topCapHeight)};
  if (auto it = images.find(key); it != images.end()) return it->second;
  gfx::Image image = ui::BundleImages::named(name);
  if (image.isNull()) return {};
  image = image.stretchable(leftCapWidth, topCapHeight);
  images[key] = image;
  return image;
}

gfx::Image ZEStretchableImageCache::imageNamed(const std::string& name, gfx::Size size, int leftCapWidth,
                                               int topCapHeight) {
  auto& images = stretchableImages_[name];
  std::pair<double, double> key{size.width, size.height};
  if (auto it = images.find(key); it != images.end()) return it->second;
  gfx::Image image = ui::BundleImages::named(name);
  // An empty or negative size has no area to draw on, so it ends here before a canvas is made.
  if (image.isNull() || size.width <= 0 || size.height <= 0) return {};
  gfx::Canvas canvas(size, ui::Screen::main().scale());
  canvas.drawImage(image.stretchable(leftCapWidth, topCapHeight), {{0, 0}, size});
  gfx::Image drawn = canvas.makeImage().withScale(ui::Screen::main().scale());
  if (drawn.isNull()) return {};
  images[key] = drawn;
  return drawn;
}

void ZEStretchableImageCache::unloadAllCachedImages() { stretchableImages_.clear(); }

std::size_t ZEStretchableImageCache::count() const {
  std::size_t n = 0;
  for (const auto& [name, images] : stretchableImages_) n += images.size();
  return n;
}
