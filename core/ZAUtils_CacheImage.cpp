#include "core/ZAUtils_CacheImage.h"

#include "platform/base/Singleton.h"

ZAUtils_CacheImage& ZAUtils_CacheImage::sharedInstance() {
  static base::Singleton<ZAUtils_CacheImage> instance([] { return new ZAUtils_CacheImage; });
  return *instance;
}
