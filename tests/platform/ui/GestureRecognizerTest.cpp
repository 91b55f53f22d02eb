/*
 * Drives gesture recognizers with synthetic touches and checks which states they report, and in
 * what order. Each test attaches recognizers to one view filling a window, sends touches through
 * the window, and compares a log of "name:state" entries written by the recognizers' callbacks.
 * Time comes from a manual clock, so delays such as a long press pass only when a test advances
 * it.
 */
#include <gtest/gtest.h>

#include "platform/base/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

class GestureRecognizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->setHidden(false);
    window_->addSubview(view_);
  }
  // Runs what is still queued while the window and view exist; the members are destroyed only
  // after this.
  void TearDown() override { base::RunLoop::current().runUntilIdle(); }
  // Moving the clock alone runs nothing; the loop has to turn for work that has come due.
  void advance(double s) {
    clock_->advance(s);
    base::RunLoop::current().runUntilIdle();
  }
  // The callback keeps a reference to the log, so the log must outlive the recognizer's last
  // report, while the name is copied. The table is indexed by the numeric value of the state and
  // must stay in the enum's order.
  template <class T>
  std::shared_ptr<T> add(std::vector<std::string>& log, std::string name) {
    auto r = std::make_shared<T>([&log, name](GestureRecognizer& g) {
      static const char* names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
      log.push_back(name + ":" + names[static_cast<int>(g.state())]);
    });
    view_->addGestureRecognizer(r);
    return r;
  }
  // Moves in equal steps 0.01 apart: from x 200 to 100 in four steps the touch visits 175, 150,
  // 125 and 100.
  void drag(gfx::Point from, gfx::Point to, int steps = 4) {
    auto t = window_->beginTouch(from);
    for (int i = 1; i <= steps; ++i) {
      advance(0.01);
      window_->moveTouch(t, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    window_->endTouch(t);
  }

  // Declared first, so the manual clock is in place before the window and view are built and
  // outlasts them.
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(gfx::Rect(0, 0, 320, 480));
  ViewRef view_ = View::make(gfx::Rect(0, 0, 320, 480));
};

TEST_F(GestureRecognizerTest, TapLongPressPanAndSwipeFromSyntheticTouches) {
  std::vector<std::string> log;
  auto tap = add<TapGestureRecognizer>(log, "tap");
  window_->tap({10, 10});
  EXPECT_EQ(log, (std::vector<std::string>{"tap:ended"}));
  log.clear();
  drag({10, 10}, {60, 10});  // moved too far for a tap
  EXPECT_TRUE(log.empty());
  view_->removeGestureRecognizer(tap.get());

  auto press = add<LongPressGestureRecognizer>(log, "press");
  auto t = window_->beginTouch({50, 50});
  advance(0.4);
  EXPECT_TRUE(log.empty());
  // Brings the hold to 0.5 in all, which starts the press; the small move after it is then
  // reported as a change rather than ending it.
  advance(0.1);
  window_->moveTouch(t, {55, 50});
  window_->endTouch(t);
  EXPECT_EQ(log, (std::vector<std::string>{"press:began", "press:changed", "press:ended"}));
  view_->removeGestureRecognizer(press.get());
  log.clear();

  auto pan = add<PanGestureRecognizer>(log, "pan");
  auto swipe = add<SwipeGestureRecognizer>(log, "swipe");
  swipe->setDirection(SwipeGestureRecognizer::kLeft);
  // A delegate that overrides nothing, so the default answers decide between pan and swipe.
  pan->setDelegate(std::make_shared<GestureRecognizerDelegate>());
  drag({200, 100}, {100, 100});
  // The pan began first and failed the swipe.
  EXPECT_EQ(log.front(), "pan:began");
  EXPECT_EQ(log.back(), "pan:ended");
  EXPECT_EQ(pan->translationInView(view_.get()), (gfx::Point{-100, 0}));
  EXPECT_EQ(swipe->state(), GestureState::Possible);  // reset after the sequence
  view_->removeGestureRecognizer(pan.get());
  log.clear();
  // The same drag as before: with the pan gone, the swipe gets to recognize it.
  drag({200, 100}, {100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"swipe:ended"}));
}

TEST_F(GestureRecognizerTest, PinchAndRotationWithTwoTouches) {
  std::vector<std::string> log;
  auto pinch = add<PinchGestureRecognizer>(log, "pinch");
  auto a = window_->beginTouch({100, 200});
  auto b = window_->beginTouch({200, 200});
  window_->moveTouch(b, {300, 200});
  // The fingers go from 100 apart to 200 apart, so the scale is 200 / 100.
  EXPECT_DOUBLE_EQ(pinch->scale(), 2.0);
  window_->endTouch(a);
  window_->endTouch(b);
  // Lifting the first finger ends the pinch; lifting the second adds no further entry.
  EXPECT_EQ(log, (std::vector<std::string>{"pinch:began", "pinch:ended"}));
  view_->removeGestureRecognizer(pinch.get());
  log.clear();

  auto rotation = add<RotationGestureRecognizer>(log, "rot");
  a = window_->beginTouch({100, 200});
  b = window_->beginTouch({200, 200});
  // Seen from the first finger, the second goes from (100, 0) to (0, 100): a quarter turn,
  // positive because y grows downwards.
  window_->moveTouch(b, {100, 300});
  EXPECT_NEAR(rotation->rotation(), 3.14159265 / 2, 1e-6);
  window_->endTouch(b);
  window_->endTouch(a);
  EXPECT_EQ(log, (std::vector<std::string>{"rot:began", "rot:ended"}));
}

TEST_F(GestureRecognizerTest, RequireToFailShouldBeginAndSimultaneous) {
  std::vector<std::string> log;
  auto single = add<TapGestureRecognizer>(log, "single");
  auto doubleTap = add<TapGestureRecognizer>(log, "double");
  doubleTap->setNumberOfTapsRequired(2);
  single->requireGestureRecognizerToFail(doubleTap);

  window_->tap({10, 10}, 1);
  window_->tap({10, 10}, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"double:ended"}));
  log.clear();
  window_->tap({10, 10}, 1);
  EXPECT_TRUE(log.empty());  // waits to see whether a second tap comes
  advance(0.35);
  EXPECT_EQ(log, (std::vector<std::string>{"single:ended"}));

  struct Refuse : GestureRecognizerDelegate {
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
  };
  auto refuse = std::make_shared<Refuse>();
  single->setDelegate(refuse);
  doubleTap->setNumberOfTapsRequired(1);
  log.clear();
  // One tap would now satisfy both recognizers, but the delegate keeps the single one from
  // beginning.
  window_->tap({10, 10});
  EXPECT_EQ(log, (std::vector<std::string>{"double:ended"}));

  struct Together : GestureRecognizerDelegate {
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
  };
  auto together = std::make_shared<Together>();
  single->setDelegate(together);
  // Null lifts the wait on the double tap. Only one of the two has a delegate that allows both,
  // and that is enough for two log entries.
  single->requireGestureRecognizerToFail(nullptr);
  log.clear();
  window_->tap({10, 10});
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace ui
