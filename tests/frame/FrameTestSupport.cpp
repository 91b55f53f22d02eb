#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include "platform/base/ClassRegistry.h"

namespace frame_test {

std::vector<std::string>& journal() {
  static std::vector<std::string> calls;
  return calls;
}

}  // namespace frame_test

using frame_test::RecordingScreen;
TAVELO_REGISTER_CLASS_NAMED(RecordingScreen, "TestRecordingScreen");

namespace frame_test {

void FrameTest::SetUp() {
  base::Clock::install(clock_);
  ZEFrameShell::install(shell_);
  journal().clear();
  auto row = [](const char* uuid, const char* cls, base::Value data = {}, bool root = false,
                bool menu = false) {
    auto d = base::Dictionary::make({{"uuid", uuid}, {"class", cls}});
    if (!data.isAbsent()) d->set("data", data);
    if (root) d->set("is_root", true);
    if (menu) d->set("show_ugc_menu", true);
    return base::Value(d);
  };
  ZENavigationController::setRegistryRows(base::Array::make({
      row("A", "TestRecordingScreen", base::Dictionary::make({{"from", "registry"}}), true),
      row("B", "TestRecordingScreen"),
      row("C", "TestRecordingScreen"),
      row("Menu", "TestRecordingScreen", {}, false, true),
      row("Ghost", "NoSuchScreenClass"),
      base::Value(base::Dictionary::make({{"uuid", "NoClass"}})),
  }));
}

void FrameTest::TearDown() {
  base::RunLoop::current().runUntilIdle();
  ZEFrameShell::install(nullptr);
  base::Clock::uninstall();
}

}  // namespace frame_test
