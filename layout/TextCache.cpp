#include "layout/TextCache.h"

#include "layout/LayoutResources.h"
#include "platform/base/Singleton.h"

TextCache& TextCache::sharedInstance() {
  static base::Singleton<TextCache> shared([] { return new TextCache; });
  return *shared;
}

TextCache::TextCache() {
  std::filesystem::path path = LayoutResources::imagePath("line_text_fade.png");
  if (path.empty()) return;
  if (auto image = gfx::Image::fromFile(path)) ellipsis_ = *image;
}
