#include "layout/LayoutResources.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/base/Paths.h"

std::vector<std::string> LayoutResources::readFaceNames(const std::filesystem::path& path) {
  std::vector<std::string> names;
  std::ifstream in(path, std::ios::binary);
  if (!in) return names;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return names;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  if (!root) return names;
  if (plist_get_node_type(root) == PLIST_ARRAY) {
    uint32_t n = plist_array_get_size(root);
    for (uint32_t i = 0; i < n; ++i) {
      plist_t item = plist_array_get_item(root, i);
      char* s = nullptr;
      if (item && plist_get_node_type(item) == PLIST_STRING) plist_get_string_val(item, &s);
      // A non-string entry keeps its number so later pictures stay matched.
      names.emplace_back(s ? s : "");
      if (s) std::free(s);
    }
  }
  plist_free(root);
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
