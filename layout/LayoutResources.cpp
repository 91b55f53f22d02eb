/*
 * Finds layout resources by name below the resource folder, asking the application's image lookup
 * first and falling back to files. A missing image or face table shows as an empty path, null
 * image or empty list.
 */
#include "layout/LayoutResources.h"

#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Screen.h"

std::vector<std::string> LayoutResources::readFaceNames(const std::filesystem::path& path) {
  std::vector<std::string> names;
  base::ArrayRef list = base::PropertyList::readArray(path);
  if (!list) return names;
  // A non-text entry keeps its number (matches no name), so later pictures stay matched.
  for (const base::Value& v : *list) names.push_back(v.isString() ? v.stringValue() : std::string());
  return names;
}

std::filesystem::path LayoutResources::resourcePath(const std::string& name) {
  return base::Paths::resourcesDir() / name;
}

std::filesystem::path LayoutResources::imagePath(const std::string& name) {
  if (!base::Paths::isSafeComponent(name)) return {};
  std::error_code ec;
  // The empty entry is the resource folder itself, so a file there wins over one of the same name
  // in "faces".
  for (const char* folder : {"", "faces"}) {
    std::filesystem::path p = base::Paths::resourcesDir() / folder / name;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

gfx::Image LayoutResources::image(const std::string& name) {
  gfx::Image found = ui::BundleImages::named(name);
  if (!found.isNull()) return found;
  // A sharp screen takes the double-size picture when there is one, as the lookup does.
  std::vector<std::string> names{name};
  std::size_t dot = name.rfind('.');
  if (ui::Screen::main().scale() >= 2 && dot != std::string::npos && name.find("@2x") == std::string::npos)
    names.insert(names.begin(), name.substr(0, dot) + "@2x" + name.substr(dot));
  for (const auto& n : names) {
    if (auto path = imagePath(n); !path.empty()) {
      // A file that does not load falls through to the next name.
      if (auto loaded = gfx::Image::fromFile(path)) return *loaded;
    }
  }
  return {};
}
