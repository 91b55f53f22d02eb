#include "platform/ui/BundleImages.h"

#include <mutex>

#include "platform/base/Paths.h"
#include "platform/base/Singleton.h"

namespace ui {

namespace {
std::mutex gMutex;
BundleImages::Lookup& lookup() {
  static base::Singleton<BundleImages::Lookup> l;
  return *l;
}
}  // namespace

gfx::Image BundleImages::fromResourceFile(const std::string& name) {
  auto path = base::Paths::child(base::Paths::resourcesDir(), name);
  if (!path) return {};
  return gfx::Image::fromFile(*path).value_or(gfx::Image());
}

gfx::Image BundleImages::named(const std::string& name) {
  Lookup current;
  {
    std::lock_guard lock(gMutex);
    current = lookup();
  }
  return current ? current(name) : fromResourceFile(name);
}

void BundleImages::setLookup(Lookup l) {
  std::lock_guard lock(gMutex);
  lookup() = std::move(l);
}

}  // namespace ui
