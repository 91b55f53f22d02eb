/*
 * Looks a picture up among the bundle's files, trying candidate names in order until one loads.
 */
#include "frame/ZEBundleImage.h"

#include <string>
#include <system_error>

#include "platform/base/Paths.h"

gfx::Image ZEBundleImage::named(std::string_view name) {
  std::string n(name);
  std::vector<std::string> tries{n};
  if (n.find('.') == std::string::npos) {
    tries.push_back(n + "@2x.png");
    tries.push_back(n + ".png");
  }
  for (const auto& t : tries) {
    auto path = base::Paths::child(base::Paths::resourcesDir(), t);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) continue;
    if (auto image = gfx::Image::fromFile(*path)) return *image;
  }
  return {};
}
