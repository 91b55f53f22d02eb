/*
 * Drives view animations on a manual clock, so that each moment of a delay, curve or completion
 * can be checked exactly. A change made inside an animation block sets the model value at once,
 * while the presentation value follows the clock. Completions and delegate calls come from the run
 * loop, so a test has to call advance() before it looks for them, if only with 0 seconds. The last
 * test checks the curve function by itself.
 */
#include <gtest/gtest.h>

#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

class AnimationTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the loop is drained while the manual clock and the
  // view still exist. The enabled switch is static and outlives a test, so it is turned back on
  // for the next one.
  void TearDown() override {
    base::RunLoop::current().runUntilIdle();
    Animation::setEnabled(true);
  }
  // Moves time on and lets the due timers fire.
  void advance(double seconds) {
    // The clock has to move first: the loop fires only what is due at the time it reads.
    clock_->advance(seconds);
    base::RunLoop::current().runUntilIdle();
  }

  testing_support::ScopedManualClock clock_;
  ViewRef view_ = View::make(gfx::Rect(0, 0, 100, 100));
};

TEST_F(AnimationTest, ModelAtOncePresentationOnTheClockCompletionAfterDelayAndDuration) {
  std::vector<bool> done;
  // One second of animation after half a second of delay: it runs from 0.5 to 1.5 on the clock.
  Animation::animate(
      1.0, 0.5, {.curve = AnimationCurve::Linear},
      [&] {
        view_->setAlpha(0);
        view_->setFrame({100, 0, 100, 100});
      },
      [&](bool finished) { done.push_back(finished); });
  EXPECT_EQ(view_->alpha(), 0);
  EXPECT_EQ(view_->frame().x(), 100);
  EXPECT_EQ(view_->presentationAlpha(), 1);  // still waiting out the delay
  // The delay has just ended and progress is 0, so the old alpha still shows.
  advance(0.5);
  EXPECT_DOUBLE_EQ(view_->presentationAlpha(), 1);
  // At 0.75 the animation is 0.25 s into its 1 s: alpha is 1 - 0.25 = 0.75 and x is 100 * 0.25 =
  // 25.
  advance(0.25);
  EXPECT_NEAR(view_->presentationAlpha(), 0.75, 1e-9);
  EXPECT_NEAR(view_->presentationFrame().x(), 25, 1e-9);
  EXPECT_TRUE(view_->hasAnimations());
  // Now at 1.45, just short of the end at 1.5.
  advance(0.7);
  EXPECT_TRUE(done.empty());
  advance(0.05);
  EXPECT_EQ(done, std::vector<bool>{true});
  EXPECT_EQ(view_->presentationAlpha(), 0);
  EXPECT_FALSE(view_->hasAnimations());
}

TEST_F(AnimationTest, TakenOverOrCancelledAnimationsFinishFalse) {
  std::vector<std::string> done;
  // Captures the name by value, because the returned callback outlives this call; the list is
  // captured by reference and has to outlive the callbacks.
  auto record = [&](std::string name) {
    return [&done, name](bool finished) { done.push_back(name + (finished ? " yes" : " no")); };
  };
  Animation::animate(
      1.0, [&] { view_->setAlpha(0); }, record("first"));
  advance(0.5);
  // A new animation of the same property takes over from where it stands.
  Animation::animate(
      1.0, {}, {.curve = AnimationCurve::Linear}, [&] { view_->setAlpha(1); }, record("second"));
  // The second animation starts from the 0.5 on screen, not from the model value 0 that the first
  // one had set.
  EXPECT_NEAR(view_->presentationAlpha(), 0.5, 1e-9);
  EXPECT_TRUE(done.empty());  // never from inside the setter
  // No time passes; this only lets the loop deliver the completion of the first animation.
  advance(0);
  EXPECT_EQ(done, std::vector<std::string>{"first no"});
  // Halfway from 0.5 to 1 is 0.75.
  advance(0.5);
  EXPECT_NEAR(view_->presentationAlpha(), 0.75, 1e-9);

  // Cancelling ends it at once with the model value on screen.
  view_->cancelAnimations();
  EXPECT_EQ(view_->presentationAlpha(), 1);
  advance(0);
  EXPECT_EQ(done, (std::vector<std::string>{"first no", "second no"}));

  // A plain change also takes a property over; another property keeps running.
  Animation::animate(
      1.0,
      [&] {
        view_->setAlpha(0.5);
        view_->setCenter({0, 0});
      },
      record("third"));
  view_->setAlpha(0.2);
  EXPECT_EQ(view_->presentationAlpha(), 0.2);
  advance(1.0);
  // One property taken over is enough to make the whole group report false, although the centre
  // had its full second.
  EXPECT_EQ(done.back(), "third no");
}

TEST_F(AnimationTest, NamedAnimationsTellTheirDelegate) {
  struct Delegate : AnimationDelegate {
    std::vector<std::string> calls;
    void animationWillStart(const std::string& name, const std::any&) override {
      calls.push_back("start " + name);
    }
    void animationDidStop(const std::string& name, bool finished, const std::any& context) override {
      // any_cast throws unless the context holds a std::string, so a group that reports here has
      // to be begun with a string object, not a bare literal.
      calls.push_back("stop " + name + (finished ? " yes " : " no ") + std::any_cast<std::string>(context));
    }
  };
  auto delegate = std::make_shared<Delegate>();
  Animation::begin("hiddenDetailPhoto", std::string("ctx"));
  Animation::setDuration(0.3);
  Animation::setDelay(0.1);
  Animation::setDelegate(delegate);
  view_->setAlpha(0);
  Animation::commit();
  advance(0.05);
  EXPECT_TRUE(delegate->calls.empty());
  // Reaches the 0.1 s delay, which is when the start is reported, not at commit().
  advance(0.05);
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"start hiddenDetailPhoto"});
  // Delay and duration together, 0.1 + 0.3 s, have now passed.
  advance(0.3);
  EXPECT_EQ(delegate->calls.back(), "stop hiddenDetailPhoto yes ctx");

  // A delegate that is gone is not called.
  Animation::begin("gone");
  // The test keeps no reference of its own, so the delegate lives past this statement only if the
  // animation code owns it.
  Animation::setDelegate(std::make_shared<Delegate>());
  view_->setAlpha(1);
  Animation::commit();
  advance(1);

  // A page curl that only hides a view animates no property: the list of open
  // animations holds the group's last reference while it is committed.
  delegate->calls.clear();
  Animation::begin("curl", std::string("c"));
  Animation::setTransition(AnimationTransition::CurlUp, view_.get());
  Animation::setDuration(0.8);
  Animation::setDelegate(delegate);
  view_->setHidden(true);
  Animation::commit();
  // With no property animating, the stop still comes at the end of the group's duration.
  advance(0.8);
  EXPECT_EQ(delegate->calls.back(), "stop curl yes c");
}

TEST_F(AnimationTest, EmptyAnimationsStillWaitAndDisabledAnimationsApplyAtOnce) {
  // A finished completion adds 1 and an unfinished one 100, so the total shows both how many came
  // and with which flag.
  int calls = 0;
  // Nothing animates, yet the completion waits for delay + duration (used as a timer).
  Animation::animate(
      0.2, 0.5, {.curve = AnimationCurve::EaseIn}, [] {}, [&](bool f) { calls += f ? 1 : 100; });
  advance(0.69);
  EXPECT_EQ(calls, 0);
  advance(0.01);
  EXPECT_EQ(calls, 1);

  Animation::setEnabled(false);
  Animation::animate(
      5.0, [&] { view_->setAlpha(0); }, [&](bool f) { calls += f ? 1 : 100; });
  EXPECT_EQ(view_->presentationAlpha(), 0);
  EXPECT_FALSE(view_->hasAnimations());
  // The 5 s duration is not waited for: the completion has come, as finished, with no time passed.
  advance(0);
  EXPECT_EQ(calls, 2);
  Animation::setEnabled(true);

  // The inner animate() asks for a second but applies at once. The switch was turned on just
  // before, so the last check shows that it is on again afterwards.
  Animation::performWithoutAnimation([&] { Animation::animate(1, [&] { view_->setAlpha(1); }); });
  EXPECT_EQ(view_->presentationAlpha(), 1);
  EXPECT_TRUE(Animation::areEnabled());
}

TEST_F(AnimationTest, AutoresizedSubviewsMoveAlongAndAnimatingViewsTakeNoTouches) {
  auto child = View::make(gfx::Rect(0, 0, 100, 10));
  child->setAutoresizingMask(kFlexibleWidth);
  view_->addSubview(child);
  Animation::animate(1.0, 0, {.curve = AnimationCurve::Linear}, [&] { view_->setFrame({0, 0, 200, 100}); });
  // The parent grows by 100 and the flexible child takes all of it, 100 to 200 in the model;
  // halfway through, 150 is on screen.
  EXPECT_EQ(child->frame().width(), 200);
  advance(0.5);
  EXPECT_NEAR(child->presentationFrame().width(), 150, 1e-9);
  EXPECT_EQ(view_->hitTest({50, 50}), nullptr);
  advance(0.5);
  // The point lies within the child's height of 10; the (50, 50) used in the other checks lies
  // below it and can only hit the parent.
  EXPECT_EQ(view_->hitTest({50, 5}), child.get());

  Animation::animate(1.0, 0, {.allowUserInteraction = true}, [&] { view_->setAlpha(0.5); });
  EXPECT_EQ(view_->hitTest({50, 50}), view_.get());
}

TEST_F(AnimationTest, LayoutInsideTheAnimationMovesSubviewsAlong) {
  struct Column : View {
    using View::View;
    // Indexes the first subview unchecked, so a child has to be added before the first layout.
    void layoutSubviews() override { subviews()[0]->setFrame({0, 0, bounds().width() / 2, 10}); }
  };
  auto column = View::make<Column>(gfx::Rect(0, 0, 100, 100));
  auto child = View::make(gfx::Rect(0, 0, 50, 10));
  column->addSubview(child);
  // Settles the first layout outside the animation; the child keeps its width, as half of 100 is
  // 50.
  column->layoutIfNeeded();
  Animation::animate(1.0, 0, {.curve = AnimationCurve::Linear, .layoutSubviews = true}, [&] {
    column->setFrame({0, 0, 200, 100});
  });
  // The layout ran inside the block and took the child from 50 to 100, so halfway it shows 75.
  advance(0.5);
  EXPECT_NEAR(child->presentationFrame().width(), 75, 1e-9);

  // Without the option the layout comes later and jumps.
  Animation::animate(1.0, 0, {.curve = AnimationCurve::Linear}, [&] { column->setFrame({0, 0, 100, 100}); });
  column->layoutIfNeeded();
  EXPECT_EQ(child->presentationFrame().width(), 50);
  // Lets the column's own animation run out while the local views still exist.
  advance(1.0);
}

TEST_F(AnimationTest, TransitionsAndNestedAnimations) {
  std::vector<std::string> done;
  auto window = View::make(gfx::Rect(0, 0, 320, 480));
  Animation::transition(
      *window, 0.8, AnimationTransition::CurlUp, [&] { view_->setAlpha(0); },
      [&](bool f) { done.push_back(f ? "curl" : "curl cut"); });
  EXPECT_EQ(view_->presentationAlpha(), 0);  // the page turns; the change itself is at once

  // The transition (0.8 s), the outer group (1 s) and the inner one (0.2 s) all start at time 0.
  // Each keeps its own duration, so they end in the order inner, curl, outer.
  Animation::animate(
      1.0,
      [&] {
        view_->setAlpha(1);
        Animation::animate(
            0.2,
            [&] {
              view_->setCenter({10, 10});
            },
            [&](bool f) { done.push_back(f ? "inner" : "x"); });
      },
      [&](bool f) { done.push_back(f ? "outer" : "x"); });
  EXPECT_TRUE(view_->hasAnimations());
  advance(0.2);
  EXPECT_EQ(done, std::vector<std::string>{"inner"});
  advance(0.6);
  EXPECT_EQ(done, (std::vector<std::string>{"inner", "curl"}));
  advance(0.2);
  EXPECT_EQ(done.back(), "outer");
}

TEST(AnimationCurve, EndsFixedAndEasingShapes) {
  for (auto c :
       {AnimationCurve::EaseInOut, AnimationCurve::EaseIn, AnimationCurve::EaseOut, AnimationCurve::Linear}) {
    EXPECT_NEAR(Animation::ease(c, 0), 0, 1e-6);
    EXPECT_NEAR(Animation::ease(c, 1), 1, 1e-6);
  }
  // Ease-in lags behind the straight line early on and ease-out runs ahead of it; ease-in-out
  // crosses it at the middle.
  EXPECT_LT(Animation::ease(AnimationCurve::EaseIn, 0.3), 0.3);
  EXPECT_GT(Animation::ease(AnimationCurve::EaseOut, 0.3), 0.3);
  EXPECT_NEAR(Animation::ease(AnimationCurve::EaseInOut, 0.5), 0.5, 1e-6);
}

}  // namespace
}  // namespace ui
