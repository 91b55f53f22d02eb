#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// build/test-output/FOLDER (under TAVELO_BUILD_DIR, else the working folder), made
// if missing: where tests leave the pictures they render, so they can be looked at.
std::filesystem::path outputDir(const std::string& folder);

}  // namespace testing_support
