#pragma once

// The list registry, the bundle resource "Lists.plist": list id -> the settings of
// that list (texts and pictures of its empty view, loading view, layout and cell
// classes, header). The paged and grouped lists share one copy, read on their
// first connection and kept until the process ends; a missing file is looked for
// again at the next connection.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

class ObjectListRegistry {
 public:
  static constexpr const char* kFileName = "Lists.plist";

  // The shared copy; an empty dictionary while the file cannot be read.
  static base::DictionaryRef shared();
  // A copy of its own, read now (an empty dictionary when the file cannot be read).
  static base::DictionaryRef load();
  // The entry of a list id; an empty dictionary for an unknown id.
  static base::DictionaryRef entry(const base::DictionaryRef& registry, const std::string& listId);

  // A point in the platform's text form "{x, y}"; nothing for any other text.
  static std::optional<gfx::Point> pointFromString(std::string_view text);
  // The point under the key, or nothing when it is missing or not a point.
  static std::optional<gfx::Point> pointForKey(const base::Dictionary& entry, std::string_view key);
};
