/*
 * Prepares a window and widget stack in which screens can be opened by id. SetUp writes one
 * registry row per id, picks the real class or a placeholder for it, and pushes Root, so a test
 * starts with Root on top and can tell a closed screen by seeing Root again. The log service is
 * reset at both ends, which keeps one test's entries out of the next one's logged().
 */
#pragma once

// A signed-in client against the sandbox with a key window holding a widget stack,
// a manual clock, and helpers to open screens, read overlays and render PNGs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../frame/WidgetStackTest.h"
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

class RepasteFixture : public frame_test::WidgetStackTest {
 protected:
  // Screens under test by their own class; every other id opens a placeholder. The
  // repaste page runs a web engine: only the web tests open it for real.
  void SetUp() override {
    WidgetStackTest::SetUp();
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    auto rows = base::Array::make();
    for (const char* id : {"Root", "ZARepasteDetailTagViewController", "ZARepasteListController",
                           "ZAReadRepasteViewController", "ZADetailViewController",
                           "ZARecordListViewController", "ZABecomeFriendsFinalController",
                           "ZARecommendFriendsFinalController", "ZARecommendBirthdayFinalController"}) {
      // An id gets its own class when that class is registered in the test program; otherwise its
      // row falls back to the placeholder. ZADetailViewController also needs realDetailPage_.
      bool real = std::string(id) != "Root" && base::ClassRegistry::has(id) &&
                  (realDetailPage_ || std::string(id) != "ZADetailViewController");
      rows->push(base::Value(
          base::Dictionary::make({{"uuid", id}, {"class", real ? id : "TestRepastePlaceholder"}})));
    }
    // These ids get the placeholder even if their real classes are registered.
    for (const char* id : {"ZAProfileViewController", "ZASendGiftViewController", "ZAWebViewController",
                           "ZACommentViewController", "ZAPhotoFinalController", "ZACommonFinalController"})
      rows->push(base::Value(base::Dictionary::make({{"uuid", id}, {"class", "TestRepastePlaceholder"}})));
    // The rows have to be in place before Root is pushed, because the push finds its class by id.
    ZENavigationController::setRegistryRows(rows);
    window_->makeKeyAndVisible();
    window_->addSubview(stack_);
    ASSERT_TRUE(stack_->pushWidget(nullptr, "Root", base::Value(), false));
  }
  void TearDown() override {
    popToRoot();
    stack_->removeFromSuperview();
    // Walks a copy, since removeFromSuperview changes the list being walked.
    for (const auto& v : std::vector<ui::ViewRef>(window_->subviews())) v->removeFromSuperview();
    ZALogService::resetSharedInstance();
    WidgetStackTest::TearDown();
  }
  base::Value topData() { return stack_->currentWidget()->data(); }
  // Returns the actions of the entries with this logtype, in the order they were logged. The type
  // is compared as text, hence "127" and not 127.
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

  // Read while SetUp builds the rows, so a derived fixture must set it before calling this SetUp;
  // a later change has no effect on the rows.
  bool realDetailPage_ = false;
};

}  // namespace repaste_test
