#include "feed/ZATextCache.h"

#include <memory>
#include <mutex>

namespace {

std::mutex gMutex;
std::unique_ptr<ZATextCache> gShared;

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
  gShared.reset();
}
