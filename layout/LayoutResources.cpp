#include "layout/LayoutResources.h"

#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"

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
  for (const char* folder : {"", "faces"}) {
    std::filesystem::path p = base::Paths::resourcesDir() / folder / name;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}
