#pragma once

// What the fuzz targets that run data categories share: nothing leaves the machine
// and nothing touches the user's files.

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/base/Paths.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace fuzz_support {

// Every request goes to a closed local port (pictures the answers name are never
// fetched), the data folder is `folder` under the temporary folder, and text is
// measured with fixed metrics.
inline void offline(const char* folder) {
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  setenv("https_proxy", "http://127.0.0.1:9", 1);
  setenv("HTTPS_PROXY", "http://127.0.0.1:9", 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  auto dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  base::Paths::setDataDirOverride(dir);
  gfx::TextMeasurer::setCurrent(std::make_shared<gfx::FixedMetricsTextMeasurer>());
}

}  // namespace fuzz_support
