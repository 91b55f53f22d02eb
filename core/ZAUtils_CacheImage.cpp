/*
 * Defines the accessor that hands out the one shared image cache.
 */
#include "core/ZAUtils_CacheImage.h"

#include "platform/base/Singleton.h"

TAVELO_SHARED_INSTANCE(ZAUtils_CacheImage, sharedInstance)
