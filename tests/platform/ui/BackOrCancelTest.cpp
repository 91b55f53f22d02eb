// Escape and the mouse's back button: the top screen's back or cancel, found in
// the key window's tree front first.

#include <gtest/gtest.h>

#include "platform/base/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

// A view that takes the request and says so.
struct Taker : View {
  explicit Taker(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  bool backOrCancel() override {
    log_->push_back(name_);
    return true;
  }
  std::vector<std::string>* log_;
  std::string name_;
};

// A screen whose back button does its own thing.
struct OwnBack : ViewController {
  bool backOrCancel() override {
    ++presses;
    return true;
  }
  int presses = 0;
};

struct Clicks : ActionSheetDelegate, AlertViewDelegate {
  void clickedButtonAtIndex(ActionSheet&, int i) override { clicked.push_back(100 + i); }
  void clickedButtonAtIndex(AlertView&, int i) override { clicked.push_back(i); }
  std::vector<int> clicked;
};

class BackOrCancelTest : public ::testing::Test {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }
  void TearDown() override {
    base::RunLoop::current().runUntilIdle();
    Application::shared().reset();
  }
  void advance(double s) {
    clock_->advance(s);
    base::RunLoop::current().runUntilIdle();
  }
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(gfx::Rect(0, 0, 320, 480));
};

// Front first; what cannot be seen or touched is passed over; a tree where nothing
// answers (a root screen) leaves the request untaken.
TEST_F(BackOrCancelTest, TheFrontmostShownViewThatAnswersTakesIt) {
  std::vector<std::string> log;
  auto behind = std::make_shared<Taker>(&log, "behind");
  auto plain = View::make(window_->bounds());
  plain->addSubview(std::make_shared<Taker>(&log, "inside"));
  auto hidden = std::make_shared<Taker>(&log, "hidden");
  hidden->setHidden(true);
  auto clear = std::make_shared<Taker>(&log, "clear");
  clear->setAlpha(0);
  auto untouchable = std::make_shared<Taker>(&log, "untouchable");
  untouchable->setUserInteractionEnabled(false);
  for (const auto& v : std::vector<ViewRef>{behind, plain, hidden, clear, untouchable})
    window_->addSubview(v);

  EXPECT_TRUE(window_->backOrCancel());
  plain->removeFromSuperview();
  EXPECT_TRUE(window_->backOrCancel());
  behind->removeFromSuperview();
  EXPECT_FALSE(window_->backOrCancel());
  EXPECT_EQ(log, (std::vector<std::string>{"inside", "behind"}));
}

// A presented screen is dismissed (animated); while it slides the request is taken
// and nothing else moves; the screen under it is a root: nothing.
TEST_F(BackOrCancelTest, APresentedScreenIsDismissedAndTheRootUnderItStays) {
  auto base = std::make_shared<ViewController>();
  window_->addSubview(base->view());
  auto modal = std::make_shared<ViewController>();
  ASSERT_TRUE(base->presentViewController(modal, true));
  EXPECT_TRUE(window_->backOrCancel());  // still sliding in
  advance(0.3);
  EXPECT_EQ(base->presentedViewController(), modal);

  EXPECT_TRUE(window_->backOrCancel());
  EXPECT_TRUE(window_->backOrCancel());  // sliding out: once is enough
  advance(0.3);
  EXPECT_EQ(base->presentedViewController(), nullptr);
  EXPECT_EQ(modal->view()->superview(), nullptr);
  EXPECT_FALSE(window_->backOrCancel());
  EXPECT_EQ(base->view()->superview(), window_.get());
}

// A stack pops to its root; a presented stack's root dismisses the stack; a screen
// with its own back is asked and nothing more happens.
TEST_F(BackOrCancelTest, AStackPopsThenGoesWhenPresentedAndAScreenMayAnswerForItself) {
  auto base = std::make_shared<ViewController>();
  window_->addSubview(base->view());
  auto root = std::make_shared<ViewController>();
  auto nav = std::make_shared<NavigationController>(root);
  ASSERT_TRUE(base->presentViewController(nav, false));
  auto own = std::make_shared<OwnBack>();
  nav->pushViewController(std::make_shared<ViewController>(), false);
  nav->pushViewController(own, false);

  EXPECT_TRUE(window_->backOrCancel());
  EXPECT_EQ(own->presses, 1);
  EXPECT_EQ(nav->topViewController(), own);
  nav->popViewController(false);
  EXPECT_TRUE(window_->backOrCancel());
  advance(0.3);
  EXPECT_EQ(nav->topViewController(), root);
  EXPECT_TRUE(window_->backOrCancel());
  advance(0.3);
  EXPECT_EQ(base->presentedViewController(), nullptr);

  // Not presented, its root has nowhere to go.
  window_->addSubview(nav->view());
  EXPECT_FALSE(window_->backOrCancel());
}

// Sheets and alerts answer with their cancel button; one without a cancel button
// keeps the request from the screen beneath and stays, as it is modal.
TEST_F(BackOrCancelTest, SheetsAndAlertsCancelOrStay) {
  Clicks d;
  auto base = std::make_shared<ViewController>();
  window_->addSubview(base->view());
  auto modal = std::make_shared<ViewController>();
  ASSERT_TRUE(base->presentViewController(modal, false));

  auto sheet = std::make_shared<ActionSheet>("", &d, "取消", "删除", std::vector<std::string>{"拍照"});
  sheet->showInView(*modal->view());
  auto alert = std::make_shared<AlertView>("提示", "确定？", &d, "取消", std::vector<std::string>{"好"});
  alert->show();
  EXPECT_TRUE(window_->backOrCancel());
  EXPECT_FALSE(alert->isVisible());
  EXPECT_TRUE(window_->backOrCancel());
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(d.clicked, (std::vector<int>{0, 102}));
  EXPECT_EQ(base->presentedViewController(), modal);

  auto sticky = std::make_shared<ActionSheet>("", &d, "", "", std::vector<std::string>{"只能选我"});
  sticky->showInView(*window_);
  auto lone = std::make_shared<AlertView>("提示", "已完成", &d, "", std::vector<std::string>{"好"});
  lone->show();
  EXPECT_TRUE(window_->backOrCancel());
  EXPECT_TRUE(lone->isVisible());
  lone->dismissWithClickedButtonIndex(0, false);
  EXPECT_TRUE(window_->backOrCancel());
  EXPECT_TRUE(sticky->isVisible());
  EXPECT_EQ(base->presentedViewController(), modal);
  EXPECT_EQ(d.clicked, (std::vector<int>{0, 102, 0}));
}

}  // namespace
}  // namespace ui
