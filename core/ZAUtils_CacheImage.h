#pragma once

// The one shared common cache in use: the image helpers keep their processed images in it.

#include "core/ZAUtils_CommonCache.h"

class ZAUtils_CacheImage : public ZAUtils_CommonCache {
 public:
  static ZAUtils_CacheImage& sharedInstance();
};
