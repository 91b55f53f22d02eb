/*
 * Finds an image by name through the installed lookup or, without one, among the files of the
 * resource folder. The lookup is copied under the mutex and called after the mutex is released, so
 * it may itself call named() or setLookup() without a deadlock.
 */
#include "platform/ui/BundleImages.h"

#include <mutex>

#include "platform/base/Paths.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Screen.h"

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

namespace {
// "a.png" or "a" -> "a@2x.png"; nothing when the name already has the ending.
std::string highResolutionName(const std::string& name) {
  std::size_t slash = name.rfind('/');
  std::size_t dot = name.rfind('.');
  bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  std::string stem = hasExt ? name.substr(0, dot) : name;
  if (stem.ends_with("@2x")) return {};
  return stem + "@2x." + (hasExt ? name.substr(dot + 1) : std::string("png"));
}

gfx::Image defaultLookup(const std::string& name) {
  std::string high = highResolutionName(name);
  if (high.empty()) return BundleImages::fromResourceFile(name);
  bool retina = Screen::main().scale() >= 2;
  gfx::Image first = BundleImages::fromResourceFile(retina ? high : name);
  return first.isNull() ? BundleImages::fromResourceFile(retina ? name : high) : first;
}
}  // namespace

gfx::Image BundleImages::named(const std::string& name) {
  Lookup current;
  {
    std::lock_guard lock(gMutex);
    current = lookup();
  }
  return current ? current(name) : defaultLookup(name);
}

void BundleImages::setLookup(Lookup l) {
  std::lock_guard lock(gMutex);
  lookup() = std::move(l);
}

}  // namespace ui
