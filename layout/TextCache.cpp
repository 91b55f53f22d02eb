#include "layout/TextCache.h"

#include "layout/LayoutResources.h"

TextCache& TextCache::sharedInstance() {
  static TextCache* shared = new TextCache();  // never freed, as the drawing code may run at exit
  return *shared;
}

TextCache::TextCache() {
  std::filesystem::path path = LayoutResources::imagePath("line_text_fade.png");
  if (path.empty()) return;
  if (auto image = gfx::Image::fromFile(path)) ellipsis_ = *image;
}
