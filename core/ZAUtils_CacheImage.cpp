#include "core/ZAUtils_CacheImage.h"

ZAUtils_CacheImage& ZAUtils_CacheImage::sharedInstance() {
  static auto* instance = new ZAUtils_CacheImage();
  return *instance;
}
