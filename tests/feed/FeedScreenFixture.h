/*
 * Builds a live home feed whose taps can be driven from a test, and captures what leaves it in
 * stubs instead of real screens or a real input. SetUp registers the stubs, pushes the real feed
 * and waits for its rows, so a test body starts with loaded data. Tests then call the feed
 * directly and read the outcome from the widget on top, from RecordingInput::last or from the log
 * entries. Slides and scrolls run on the manual clock, so waitUi, advance, top or back must step
 * it before their end state is read.
 */
#pragma once

// The home feed screen on a widget stack in a window, signed in against the
// sandbox, with the manual clock: recording screens for what it opens and a
// recording comment input.

#include <gtest/gtest.h>

#include <filesystem>

#include "../core/EngineSandbox.h"
#include "core/ZALogService.h"
#include "core/ZEDataManager.h"
#include "feed/DynamicData.h"
#include "feed/DynamicViewController.h"
#include "feed/ZADynamicBannerManager.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAFeedUgcBtn.h"
#include "frame/ZENavigationController.h"
#include "layout/Uniview.h"
#include "layout/ZECell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "sandbox/FeedScreenRoutes.h"
#include "support/ClockSteps.h"
#include "support/ScopedManualClock.h"

namespace feed_screen_test {

using engine_test::EngineSandboxTest;
using engine_test::kDemoUid;

// A screen the feed opens: it keeps what it was opened with.
class OpenedScreen : public ZEBaseViewController {};

// SetUp maps these ids to OpenedScreen, so a pushed stub reports the id as its uuid. A test that
// expects a further screen needs its id added here.
const char* const kOpened[] = {"ZABecomeFriendsFinalController",
                               "ZARecommendFriendsFinalController",
                               "ZARecommendBirthdayFinalController",
                               "ZAPhotoFinalController",
                               "ZADetailViewController",
                               "ZATeamAddGroupViewController",
                               "ZATeamRepasteViewController",
                               "ZACommonFinalController",
                               "ZARepasteListController",
                               "ZATeamDetailViewController",
                               "ZAWebViewController",
                               "ZATopicFinalViewController",
                               "ZAProfileViewController",
                               "ZAPhotoAdvertViewController",
                               "ZAPKActivityController"};
// The bool exists for its initializer, which registers the class before the tests run: the
// registry rows name it only by string.
[[maybe_unused]] const bool kOpenedRegistered = base::ClassRegistry::add<OpenedScreen>("OpenedScreen");

// The comment input as the feed drives it.
class RecordingInput : public base::Object, public InputCommentManaging {
 public:
  void setDelegate(InputCommentManagerDelegate* delegate) override { delegate_ = delegate; }
  void resetActionType(int type, const base::DictionaryRef& params) override {
    action = type;
    this->params = params;
  }
  // Counted rather than flagged, so a refused forward shows as an unchanged number even after an
  // earlier start.
  void startInput() override { ++starts; }
  void exitInput(bool complete) override { exits.push_back(complete); }
  std::shared_ptr<ui::View> commentInputView() const override { return view; }

  // The registry's factory builds the recorder, not the test, so this pointer is how a test
  // reaches the newest one.
  static inline std::shared_ptr<RecordingInput> last;
  int action = 0;
  base::DictionaryRef params;
  int starts = 0;
  std::vector<bool> exits;
  std::shared_ptr<ui::View> view = std::make_shared<ui::View>();
  InputCommentManagerDelegate* delegate_ = nullptr;
};
[[maybe_unused]] const bool kInputRegistered =
    base::ClassRegistry::add("DynamicInputCommentManager", typeid(RecordingInput), [] {
      RecordingInput::last = std::make_shared<RecordingInput>();
      return RecordingInput::last;
    });

inline ZEJson json(const std::string& text) { return ZEJson::jsonWithJsonString(text); }

class FeedScreenTest : public EngineSandboxTest {
 protected:
  // The order matters: the log service is fresh before the feed can log, and the registry rows are
  // set before pushWidget needs the feed's id. A failed ASSERT here makes GoogleTest skip the test
  // body.
  void SetUp() override {
    EngineSandboxTest::SetUp();
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    ui::Screen::main().setScale(2);
    window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
    window_->setHidden(false);
    window_->makeKeyAndVisible();
    stack_ = std::make_shared<ZENavigationController>(gfx::Rect(0, 20, 320, 460));
    window_->addSubview(stack_);
    auto rows = base::Array::make({base::Dictionary::make(
        {{"uuid", "DynamicViewController"}, {"class", "DynamicViewController"}, {"is_root", true}})});
    for (const char* id : kOpened)
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "OpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
    ASSERT_TRUE(stack_->pushWidget(nullptr, "DynamicViewController", {}, false));
    feed_ = std::dynamic_pointer_cast<DynamicViewController>(stack_->currentWidget());
    ASSERT_TRUE(feed_);
    // Rows alone are not enough: another answer could still arrive in the middle of a test, so the
    // request list must be empty too.
    ASSERT_TRUE(waitUi([&] { return feed_->tableView()->numberOfRows(0) > 5 && engineIdle(); }));
  }
  // The stack and the fixture share ownership of the feed, so both let go of it. The recorder and
  // the log service are static and would otherwise carry over into the next test.
  void TearDown() override {
    back();
    stack_.reset();
    feed_.reset();
    window_.reset();
    RecordingInput::last.reset();
    EngineSandboxTest::TearDown();
    ZALogService::resetSharedInstance();
  }
  static bool engineIdle() { return ZEEngine::sharedInstance().getAllRequest().empty(); }
  // Steps the clock (slides, scrolls, timers) while answers arrive, until `done`.
  bool waitUi(const std::function<bool()>& done, double seconds = 10) {
    return testing_support::stepUntil(*clock_, done, seconds);
  }
  void advance(double seconds) { testing_support::stepFor(*clock_, seconds); }
  std::string top() {
    advance(0.35);  // a push's slide
    return stack_->currentWidget()->uuid();
  }
  const base::Value& topData() { return stack_->currentWidget()->data(); }
  // Pops at most one screen and does nothing when the feed is on top, so it may follow a tap that
  // opened nothing.
  void back() {
    advance(0.35);
    if (stack_->currentWidget() != feed_) stack_->popWidget(stack_->currentWidget().get(), false);
  }
  ZEJson feedList() { return feed_->getDynamicData(kDemoUid); }
  // The first row whose item is of the kind, with its index.
  int rowOf(int ntype) {
    ZEJson list = feedList();
    for (int i = 0; i < static_cast<int>(list.count()); ++i)
      if (list.getJsonForIndex(i).getIntForKey("ntype") == ntype) return i;
    // Callers must check for -1 before using the result as a table row.
    return -1;
  }
  // The row shown at the top of the table (its cell exists).
  ZECell& showRow(int row) {
    feed_->tableView()->scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
    base::RunLoop::main().runUntilIdle();
    auto cell =
        std::dynamic_pointer_cast<ZECell>(feed_->tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
    EXPECT_TRUE(cell) << row;
    return *cell;
  }
  std::vector<std::string> logged(int type) {
    // The leading empty string lets callers use back() when nothing of this type was logged: the
    // comparison then fails instead of reading an empty vector.
    std::vector<std::string> out{""};
    for (const auto& e : *ZALogService::sharedInstance().entries()) {
      const auto& d = *e.dictionaryValue();
      if (d.get("logtype").stringValue() == std::to_string(type))
        out.emplace_back(d.get("action").stringValue());
    }
    return out;
  }

  // Declared first, so it is built before the window, stack and feed and destroyed after them.
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ZENavigationController> stack_;
  std::shared_ptr<DynamicViewController> feed_;
};

}  // namespace feed_screen_test
