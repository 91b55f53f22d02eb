#pragma once

// A signed-in client against the sandbox with a key window holding a widget stack,
// a manual clock, and helpers to open screens, read overlays and render PNGs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../core/EngineSandbox.h"
#include "core/ZALogService.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/LabelText.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"
#include "support/ScopedManualClock.h"

namespace repaste_test {

using engine_test::kDemoUid;

using testing_support::labelIn;

class RepasteFixture : public engine_test::EngineSandboxTest {
 protected:
  // Screens under test by their own class; every other id opens a placeholder. The
  // repaste page runs a web engine: only the web tests open it for real.
  void SetUp() override {
    EngineSandboxTest::SetUp();
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    auto rows = base::Array::make();
    for (const char* id : {"Root", "ZARepasteDetailTagViewController", "ZARepasteListController",
                           "ZAReadRepasteViewController", "ZADetailViewController",
                           "ZARecordListViewController", "ZABecomeFriendsFinalController",
                           "ZARecommendFriendsFinalController", "ZARecommendBirthdayFinalController"}) {
      bool real = std::string(id) != "Root" && base::ClassRegistry::has(id) &&
                  (realDetailPage_ || std::string(id) != "ZADetailViewController");
      rows->push(base::Value(
          base::Dictionary::make({{"uuid", id}, {"class", real ? id : "TestRepastePlaceholder"}})));
    }
    for (const char* id : {"ZAProfileViewController", "ZASendGiftViewController", "ZAWebViewController",
                           "ZACommentViewController", "ZAPhotoFinalController", "ZACommonFinalController"})
      rows->push(base::Value(base::Dictionary::make({{"uuid", id}, {"class", "TestRepastePlaceholder"}})));
    ZENavigationController::setRegistryRows(rows);
    window_->makeKeyAndVisible();
    window_->addSubview(stack_);
    ASSERT_TRUE(stack_->pushWidget(nullptr, "Root", base::Value(), false));
  }
  void TearDown() override {
    for (int i = 0; i < 8 && stack_->currentWidget() && stack_->currentWidget()->uuid() != "Root"; ++i) {
      stack_->popWidget(stack_->currentWidget().get(), false);
      settle(0.5);
    }
    stack_->removeFromSuperview();
    for (const auto& v : std::vector<ui::ViewRef>(window_->subviews())) v->removeFromSuperview();
    ZALogService::resetSharedInstance();
    EngineSandboxTest::TearDown();
  }
  template <class T>
  std::shared_ptr<T> open(const char* uuid, base::Value data) {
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
  base::Value topData() { return stack_->currentWidget()->data(); }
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
        text = labelIn(*hud);
    return text;
  }
  std::vector<std::string> logged(const char* type) {
    std::vector<std::string> out;
    for (const auto& e : *ZALogService::sharedInstance().entries())
      if (e.dictionaryValue()->get("logtype").description() == type)
        out.push_back(e.dictionaryValue()->get("action").stringValue().str());
    return out;
  }
  void render(const std::string& name) {
    window_->layoutIfNeeded();
    auto dir = testing_support::outputDir("detail");
    ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(*window_, dir / (name + ".png"), 2)));
  }

  bool realDetailPage_ = false;
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<ZENavigationController> stack_ =
      std::make_shared<ZENavigationController>(gfx::Rect(0, 20, 320, 460));
};

}  // namespace repaste_test
