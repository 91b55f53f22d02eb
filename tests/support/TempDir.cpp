/*
 * Gives a test a folder with a unique name and clears it away afterwards, and locates fixture
 * files.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavelo-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code a failed removal is ignored, not thrown from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path fixturePath(const std::string& name) {
  const char* src = std::getenv("TAVELO_SOURCE_DIR");
  std::filesystem::path root = src ? src : TAVELO_SOURCE_DIR_FALLBACK;
  return root / "tests" / "fixtures" / name;
}

}  // namespace testing_support
