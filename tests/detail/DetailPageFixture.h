/*
 * Puts a navigation stack inside a visible window and signs in against the sandbox, so that tests
 * can push detail pages, step the manual clock and look at what was opened. Registry rows tie each
 * uuid to a class: the detail pages get their real classes, the screens they lead to get one empty
 * class. SetUp pushes a root widget that tests open pages from, and TearDown pops back to it
 * before the stack and window go.
 */
#pragma once

// A detail page on a widget stack in a window, signed in against the sandbox, with
// the manual clock. Screens it opens keep what they were opened with.

#include <gtest/gtest.h>

#include "../core/EngineSandbox.h"
#include "core/ZEDataManager.h"
#include "detail/ZACommonFinalController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/ClockSteps.h"
#include "support/ScopedManualClock.h"

namespace detail_page_test {

using engine_test::kDemoUid;

class DetailOpenedScreen : public ZEBaseViewController {};
// Registers the class by name during static initialisation, before the registry rows below refer
// to it.
[[maybe_unused]] const bool kOpenedRegistered =
    base::ClassRegistry::add<DetailOpenedScreen>("DetailOpenedScreen");

inline ZEJson json(const std::string& text) {
  ZEJson j = ZEJson::jsonWithJsonString(text);
  EXPECT_TRUE(j.json().isDictionary()) << text;
  return j;
}

class DetailPageTest : public engine_test::EngineSandboxTest {
 protected:
  void SetUp() override {
    EngineSandboxTest::SetUp();
    ui::Screen::main().setScale(2);
    window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
    window_->setHidden(false);
    window_->makeKeyAndVisible();
    stack_ = std::make_shared<ZENavigationController>(gfx::Rect(0, 20, 320, 460));
    window_->addSubview(stack_);
    // The rows must be in place before the first pushWidget, which looks up "Root" by its uuid.
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}})});
    for (const char* id : {"ZACommonFinalController", "ZAPhotoFinalController", "ZARecordFinalController",
                           "ZACheckInFinalController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", id}}));
    for (const char* id :
         {"ZAProfileViewController", "ZAPhotoAdvertViewController", "ZAAlbumPhotoListController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "DetailOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
    ASSERT_TRUE(stack_->pushWidget(nullptr, "Root", {}, false));
    root_ = stack_->currentWidget();
  }
  void TearDown() override {
    while (stack_->currentWidget() != root_) stack_->popWidget(stack_->currentWidget().get(), false);
    // Lets work still scheduled by the pops run while the stack and window exist.
    advance(0.5);
    stack_.reset();
    window_.reset();
    EngineSandboxTest::TearDown();
  }
  static bool engineIdle() { return ZEEngine::sharedInstance().getAllRequest().empty(); }
  bool waitUi(const std::function<bool()>& done, double seconds = 10) {
    return testing_support::stepUntil(*clock_, done, seconds);
  }
  void advance(double seconds) { testing_support::stepFor(*clock_, seconds); }
  // Null when the screen on top is not a Page, so callers assert the result before using it.
  template <class Page = ZACommonFinalController>
  std::shared_ptr<Page> open(const std::string& uuid, const base::Value& data) {
    EXPECT_TRUE(stack_->pushWidget(root_.get(), uuid, data, false));
    advance(0.35);
    return std::dynamic_pointer_cast<Page>(stack_->currentWidget());
  }
  std::string top() {
    advance(0.35);
    return stack_->currentWidget()->uuid();
  }
  const base::Value& topData() { return stack_->currentWidget()->data(); }

  // Declared first and so destroyed last: the members after it never outlive the clock.
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ZENavigationController> stack_;
  WidgetRef root_;
};

}  // namespace detail_page_test
