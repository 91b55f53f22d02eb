#pragma once

// The application's resources that layout reads by name: the face table
// "emotions_cn.plist", face pictures and icons, found in the resource folder
// (base::Paths::resourcesDir()) or its "faces" folder.

#include <filesystem>
#include <string>
#include <vector>

struct LayoutResources {
  static std::filesystem::path resourcePath(const std::string& name);
  // The file of an image resource, or an empty path when there is none.
  static std::filesystem::path imagePath(const std::string& name);
  // The names of a face table property list (root: array of strings); empty on any failure.
  static std::vector<std::string> readFaceNames(const std::filesystem::path& path);
};
