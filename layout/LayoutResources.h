#pragma once

// The application's resources that layout reads by name: the face table
// "emotions_cn.plist", face pictures and icons, found in the resource folder
// (base::Paths::resourcesDir()) or its "faces" folder.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"

struct LayoutResources {
  static std::filesystem::path resourcePath(const std::string& name);
  // The file of an image resource, or an empty path when there is none.
  static std::filesystem::path imagePath(const std::string& name);
  // An image by name: the application's image lookup, then the faces folder; the
  // null image when neither has it.
  static gfx::Image image(const std::string& name);
  // The names of a face table property list (root: array of strings); empty on any failure.
  static std::vector<std::string> readFaceNames(const std::filesystem::path& path);
};
