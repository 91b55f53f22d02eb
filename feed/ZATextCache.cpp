#include "feed/ZATextCache.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

std::mutex gMutex;
std::unique_ptr<ZATextCache> gShared;
// Layouts hold references to the fonts of the instance they were given: a purged
// instance stays alive, only no longer handed out.
std::vector<std::unique_ptr<ZATextCache>> gRetired;

}  // namespace

ZATextCache::ZATextCache()
    : font15_(gfx::Font::systemFont(15)),
      font14_(gfx::Font::systemFont(14)),
      font12_(gfx::Font::systemFont(12)),
      font11_(gfx::Font::systemFont(11)),
      font10_(gfx::Font::systemFont(10)) {}

ZATextCache& ZATextCache::sharedInstance() {
  std::lock_guard lock(gMutex);
  if (!gShared) gShared.reset(new ZATextCache());
  return *gShared;
}

void ZATextCache::purgeSharedInstance() {
  std::lock_guard lock(gMutex);
  if (gShared) gRetired.push_back(std::move(gShared));
}
