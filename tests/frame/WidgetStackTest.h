#pragma once

// A signed-in client against the in-process sandbox with the manual clock, and a
// key window holding a widget stack whose bottom screen is "Root": helpers to open
// screens on it, wait for the answers and read the overlays. The fixtures built on
// it register the screens and push the root.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../core/EngineSandbox.h"
#include "core/ZEEngine.h"
#include "frame/ZENavigationController.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/LabelText.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace frame_test {

class WidgetStackTest : public engine_test::EngineSandboxTest {
 protected:
  // Pops what the test left above the root, a screen at a time.
  void popToRoot() {
    for (int i = 0; i < 8 && stack_->currentWidget() && stack_->currentWidget()->uuid() != "Root"; ++i) {
      stack_->popWidget(stack_->currentWidget().get(), false);
      settle(0.5);
    }
  }
  template <class T>
  std::shared_ptr<T> open(const char* uuid, base::Value data = {}) {
    settle();  // a running pop first ends
    auto current = stack_->currentWidget();
    EXPECT_TRUE(stack_->pushWidget(current.get(), uuid, std::move(data), false)) << uuid;
    settle();
    return std::dynamic_pointer_cast<T>(stack_->currentWidget());
  }
  std::string top() {
    auto w = stack_->currentWidget();
    return w ? w->uuid() : "";
  }
  // Runs what is due, then lets `seconds` pass in tenths.
  void settle(double seconds = 0.5) {
    base::RunLoop::main().runUntilIdle();
    for (double t = 0; t < seconds; t += 0.1) {
      clock_->advance(0.1);
      base::RunLoop::main().runUntilIdle();
    }
  }
  static bool idle() { return ZEEngine::sharedInstance().getAllRequest().empty(); }
  // Waits for every request to be answered and handled.
  bool answered() {
    bool ok = waitFor(idle);
    settle();
    return ok;
  }
  // The text of the newest overlay in the key window.
  std::string overlayText() {
    std::string text;
    for (const auto& v : window_->subviews())
      if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(v); hud && !hud->isHidden())
        text = testing_support::labelIn(*hud);
    return text;
  }

  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<ZENavigationController> stack_ =
      std::make_shared<ZENavigationController>(gfx::Rect(0, 20, 320, 460));
};

}  // namespace frame_test
