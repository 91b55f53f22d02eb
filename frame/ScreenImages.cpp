/*
 * Forwards picture requests by name to the bundle lookup or the stretchable cache, and builds a
 * view's tiled background from the cached lookup.
 */
#include "frame/ScreenImages.h"

#include "core/ZEStretchableImageCache.h"
#include "frame/UIImage_Category.h"
#include "layout/ZATiledImageView.h"

namespace screen_images {

gfx::Image image(const std::string& name) { return UIImage_Category::imageNamed(name); }

gfx::Image ownImage(const std::string& name) { return UIImage_Category::imageUncached(name); }

gfx::Image stretchable(const std::string& name, int leftCap, int topCap) {
  return ZEStretchableImageCache::sharedInstance().imageNamed(name, leftCap, topCap);
}

void tileBackground(ui::View& view, const std::string& name) {
  auto tile = std::make_shared<ZATiledImageView>(view.bounds());
  tile->setImage(image(name));
  tile->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // The tile covers the whole view, so it must not take touches itself.
  tile->setUserInteractionEnabled(false);
  view.insertSubview(tile, 0);
}

}  // namespace screen_images
