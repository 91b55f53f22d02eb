/*
 * Creates the shared instance, whose constructor tries once to load the mask and otherwise leaves
 * it null.
 */
#include "layout/TextCache.h"

#include "layout/LayoutResources.h"
#include "platform/base/Singleton.h"

TAVELO_SHARED_INSTANCE(TextCache, sharedInstance)

TextCache::TextCache() {
  std::filesystem::path path = LayoutResources::imagePath("line_text_fade.png");
  if (path.empty()) return;
  if (auto image = gfx::Image::fromFile(path)) ellipsis_ = *image;
}
