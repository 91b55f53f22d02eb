/*
 * Checks that a sink put into the logger gets the messages at or above the set level, each with
 * its level's name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace base {
namespace {

TEST(LogTest, CaptureHookSeesLinesAtOrAboveTheLevel) {
  std::vector<std::string> lines;
  Log::setSink([&](Log::Level level, std::string_view message) {
    lines.push_back(std::string(Log::levelName(level)) + " " + std::string(message));
  });
  auto old = Log::level();
  Log::setLevel(Log::Level::Warning);
  Log::info("dropped");
  Log::warning("slow answer");
  Log::error("cannot write");
  Log::setLevel(old);
  // The sink writes to the local vector, so it must not stay behind.
  Log::setSink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"warning slow answer", "error cannot write"}));
}

}  // namespace
}  // namespace base
