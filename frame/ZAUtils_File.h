#pragma once

#include <string>

class ZAUtils_File {
 public:
  // The caches folder (Caches in the data folder) followed directly by the suffix.
  static std::string getCachesPath(const std::string& suffix);
  static std::string getCachesPath() { return getCachesPath("/"); }
};
