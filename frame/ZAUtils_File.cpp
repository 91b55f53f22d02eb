/*
 * Joins the caches path and the suffix as plain text, adding no separator.
 */
#include "frame/ZAUtils_File.h"

#include "platform/base/Paths.h"

std::string ZAUtils_File::getCachesPath(const std::string& suffix) {
  return base::Paths::cachesDir().string() + suffix;
}
