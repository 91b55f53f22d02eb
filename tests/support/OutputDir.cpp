/*
 * Picks the folder for a test's pictures and makes it, with missing parents, before handing back
 * its path.
 */
#include "support/OutputDir.h"

#include <cstdlib>

namespace testing_support {

std::filesystem::path outputDir(const std::string& folder) {
  const char* build = std::getenv("TAVELO_BUILD_DIR");
  auto dir = std::filesystem::path(build ? build : ".") / "test-output" / folder;
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace testing_support
