// The keyframe engine: interpolation, the order of property kinds within a tick,
// the guide line, stopping and the archive.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "compose/ZEAnimationView.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "support/ScopedManualClock.h"

namespace {

using Group = ZEAnimationParamsGroup;

// Keeps the delegate calls in the order they come. The tests read the start names and the pairs of
// name and fraction from here, so a missing, repeated or misordered report shows up as a wrong
// list.
struct Recorder : ZEAnimationViewDelegate {
  void animationWillStart(const std::string& name) override { started.push_back(name); }
  void animationStoped(const std::string& name, float f) override { stopped.emplace_back(name, f); }
  std::vector<std::string> started;
  std::vector<std::pair<std::string, float>> stopped;
};

// Drives the view by hand on a manual clock, so each test picks the exact moments at which
// keyframes are evaluated and no real time passes.
class AnimationViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = std::make_shared<ZEAnimationView>(gfx::Rect(0, 0, 320, 480));
    sub_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 44, 44));
    // Groups find their subview by tag: the tests pass 7 as the view ID to reach this one, while
    // an ID such as 8 matches nothing that was added here.
    sub_->setTag(7);
    view_->addSubview(sub_);
    view_->setDelegate(recorder_);
  }
  // The view goes first and the run loop is drained after it, so that work still queued runs now,
  // while the manual clock exists, and doesn't leak into the next test.
  void TearDown() override {
    view_.reset();
    base::RunLoop::current().runUntilIdle();
  }
  // Starts at clock time 0 of the animation and ticks once at `t`.
  void start(std::vector<ZEAnimationParamsGroupRef> groups, std::vector<GuidLineRef> lines = {}) {
    view_->startAnimation(std::move(groups), "A", std::move(lines));
    elapsed_ = 0;
  }
  // `t` counts from the start of the animation, but the clock only moves by differences, so the
  // part already elapsed is taken off. Within one run the times must therefore not decrease:
  // tickAt(0.05) followed by tickAt(0.2) advances the clock by 0.15.
  void tickAt(double t) {
    clock_->advance(t - elapsed_);
    elapsed_ = t;
    // Calling tick() directly evaluates the frame without turning the run loop, so the result
    // doesn't depend on when a timer fires.
    view_->tick();
  }

  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ZEAnimationView> view_;
  std::shared_ptr<ui::View> sub_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  // Seconds the clock has moved since the last start(), which sets it back to 0. A test that calls
  // startAnimation() itself must not go on with tickAt() afterwards, as this would still hold the
  // old run's time.
  double elapsed_ = 0;
};

ZEAnimationParamsRef alpha(float t, float a, float acc = 0) {
  return ZEAnimationParamsAlpha::ZEAnimationParamsAlphaWithTime(t, a, acc);
}
ZEAnimationParamsRef angle(float t, float a, float acc = 0) {
  return ZEAnimationParamsAngle::ZEAnimationParamsAngleWithTime(t, a, acc);
}

TEST_F(AnimationViewTest, InterpolatesLinearlyAndWithAcceleration) {
  constexpr double pi = std::numbers::pi;
  struct Case {
    double t;
    double expectAngle;
  };
  // 0 → π over 0.2 s with acceleration −10, then π → 2π linearly over 0.2 s.
  start({Group::animationParamsGroupWithViewID(7, ZEAnimationParams::kAngle,
                                               {angle(0, 0, -10), angle(0.2f, pi), angle(0.4f, 2 * pi)})});
  // The acceleration sits on the segment's first keyframe, and the speed is chosen so that the
  // second one is still hit on time: v0 · 0.2 − 10 · 0.2² / 2 = π gives v0 = (π + 0.2) / 0.2,
  // about 16.708.
  const double v0 = (pi + 0.04 * 10 / 2) / 0.2;  // the starting speed that lands on π at 0.2 s
  // At 0.05 s the angle is about 0.835 − 0.0125 = 0.823. At 0.3 s the second segment is half done,
  // which gives 1.5π.
  for (Case c : {Case{0.05, v0 * 0.05 - 10 * 0.05 * 0.05 / 2}, Case{0.2, pi}, Case{0.3, 1.5 * pi}}) {
    tickAt(c.t);
    gfx::AffineTransform tr = sub_->transform();
    // The angle is read back through the matrix, where a is its cosine and b its sine. Both are
    // needed, since the cosine alone can't tell an angle from its negative.
    EXPECT_NEAR(tr.a, std::cos(c.expectAngle), 1e-4) << c.t;
    EXPECT_NEAR(tr.b, std::sin(c.expectAngle), 1e-4) << c.t;
  }
  EXPECT_NEAR(v0, 16.7, 0.05);
}

TEST_F(AnimationViewTest, LeavesTheSubviewAloneUntilTheFirstKeyframeThenHoldsTheLast) {
  sub_->setAlpha(0.3);
  // The second group is aimed at tag 8, which no subview has. It changes nothing on screen but
  // lasts until 1 s, so the first group's end at 0.75 s doesn't end the animation.
  start(
      {Group::animationParamsGroupWithViewID(7, ZEAnimationParams::kAlpha, {alpha(0.5f, 0), alpha(0.75f, 1)}),
       Group::animationParamsGroupWithViewID(8, ZEAnimationParams::kAlpha, {alpha(0, 0), alpha(1, 1)})});
  tickAt(0.2);
  EXPECT_DOUBLE_EQ(sub_->alpha(), 0.3);
  tickAt(0.5);  // exactly at the first keyframe: still untouched
  EXPECT_DOUBLE_EQ(sub_->alpha(), 0.3);
  // Half of the segment from 0.5 to 0.75 s has passed, so alpha is half way from 0 to 1.
  tickAt(0.625);
  EXPECT_NEAR(sub_->alpha(), 0.5, 1e-6);
  tickAt(0.8);  // the other group runs on; this one holds its last value
  EXPECT_DOUBLE_EQ(sub_->alpha(), 1);
  // Changing the alpha from outside shows that the held value is written again on each tick, not
  // just once when the group ends.
  sub_->setAlpha(0.1);
  tickAt(0.9);
  EXPECT_DOUBLE_EQ(sub_->alpha(), 1);
  EXPECT_TRUE(view_->isAnimating());
  tickAt(1.01);
  EXPECT_FALSE(view_->isAnimating());
  ASSERT_EQ(recorder_->stopped.size(), 1u);
  // The tick came at 1.01 s, yet the reported fraction is capped at 1.
  EXPECT_FLOAT_EQ(recorder_->stopped[0].second, 1);
  EXPECT_EQ(recorder_->started, std::vector<std::string>{"A"});
}

TEST_F(AnimationViewTest, SizeThenAngleCombineAndAnEmptyAngleListResetsRotation) {
  // The angle group is listed first on purpose: size must be applied before angle whatever the
  // order of the groups. The two scale factors differ because with equal ones both orders would
  // give the same matrix.
  start({Group::animationParamsGroupWithViewID(7, ZEAnimationParams::kAngle, {angle(0, 0), angle(1, 1)}),
         Group::animationParamsGroupWithViewID(
             7, ZEAnimationParams::kSize,
             {ZEAnimationParamsSize::ZEAnimationParamsSizeWithTime(0, {10, 10}),
              ZEAnimationParamsSize::ZEAnimationParamsSizeWithTime(1, {30, 20})})});
  tickAt(0.5);
  // At half time the size is 20 × 15. Measured against the first keyframe's 10 × 10, that is a
  // scale of 2 by 1.5, and the subview's own 44 × 44 plays no part.
  gfx::AffineTransform want = gfx::AffineTransform::makeScale(2, 1.5).rotated(0.5);
  gfx::AffineTransform got = sub_->transform();
  EXPECT_NEAR(got.a, want.a, 1e-5);
  EXPECT_NEAR(got.b, want.b, 1e-5);
  EXPECT_NEAR(got.c, want.c, 1e-5);
  EXPECT_NEAR(got.d, want.d, 1e-5);

  sub_->setTransform(gfx::AffineTransform::makeScale(3, 3));
  start({Group::animationParamsGroupWithViewID(7, ZEAnimationParams::kAngle, {}),
         Group::animationParamsGroupWithViewID(7, ZEAnimationParams::kAlpha, {})});
  tickAt(0.02);
  EXPECT_EQ(sub_->transform(), gfx::AffineTransform::identity());
  EXPECT_FALSE(view_->isAnimating());  // empty lists count as finished
}

TEST_F(AnimationViewTest, GuideLineTableAndLookup) {
  auto line = GuidLine::GuidLineWithBeginX(760, 287, 169, 760);
  // The table runs from 760 down to 287 with both ends included: 760 − 287 + 1 = 474 entries, so
  // the last index is 473.
  ASSERT_EQ(line->length(), 474);
  EXPECT_EQ(line->ys[0], 0);  // no point of the arc stands there
  // Entry i is X = 761 − i: 970 + 169 − trunc(√(760² − X²)).
  EXPECT_EQ(line->ys[1], 1139);
  // Here X is 311, and √(577600 − 96721) is about 693.45, which is truncated to 693.
  EXPECT_EQ(line->ys[450], 1139 - 693);
  // A position past the end is clamped to the last entry instead of reading outside the table.
  EXPECT_EQ(line->heightAt(5000), line->ys[473]);

  // A later keyframe's offsets apply over its whole segment; the subview shows.
  sub_->setAlpha(0);
  start({Group::animationParamsGroupWithViewID(
            7, ZEAnimationParams::kGuidLine,
            {ZEAnimationParamsGuidLine::ZEAnimationParamsGuidLineWithTime(0, 0, 35),
             ZEAnimationParamsGuidLine::ZEAnimationParamsGuidLineWithTime(0.3f, 0, 243),
             ZEAnimationParamsGuidLine::ZEAnimationParamsGuidLineWithTime(0.39f, 0, 216),
             ZEAnimationParamsGuidLine::ZEAnimationParamsGuidLineWithTime(0.45f, 0, 225, 2, 20)})},
        {line});
  tickAt(0.3);  // x 243 lies past the table's end: the last entry
  // The table index is twice x: 486 is cut to 473. Halving it back in integers gives the centre's
  // x of 236, and the height is halved in the same way.
  EXPECT_EQ(sub_->center(), (gfx::Point{236, static_cast<double>(line->ys[473] / 2)}));
  EXPECT_DOUBLE_EQ(sub_->alpha(), 1);
  tickAt(0.42);  // between 216 and 225, offsets of the later keyframe
  double x = 216 + (0.42 - 0.39) / (0.45 - 0.39) * 9;
  // x is 220.5, so the index is 441. Going through float first rounds off a tiny error in the
  // double sum that could otherwise truncate to 440.
  auto h = static_cast<int>(2 * static_cast<float>(x));
  EXPECT_EQ(sub_->center(),
            (gfx::Point{static_cast<double>(2 + h / 2), static_cast<double>(20 + line->ys[h] / 2)}));
  tickAt(0.6);
  // Past the end the last keyframe holds: x 225 gives index 450, so the centre is 450 / 2 + 2 =
  // 227 across and 1139 − 693 = 446, halved plus 20, down.
  EXPECT_EQ(sub_->center(), (gfx::Point{227, 20 + 446 / 2}));
}

TEST_F(AnimationViewTest, StoppingReportsTheFractionAndNoGroupsEndAtOnce) {
  start({Group::animationParamsGroupWithViewID(7, ZEAnimationParams::kAlpha, {alpha(0, 0), alpha(1, 1)})});
  tickAt(0.5);
  view_->startAnimation({}, "B", {});  // a restart reports the interrupted one
  ASSERT_EQ(recorder_->stopped.size(), 1u);
  EXPECT_EQ(recorder_->stopped[0].first, "A");
  EXPECT_FLOAT_EQ(recorder_->stopped[0].second, 0.5f);
  // With no groups the new run still waits for a tick: it neither starts nor ends inside
  // startAnimation().
  EXPECT_FALSE(view_->animationStarted());
  clock_->advance(0.02);
  base::RunLoop::current().runUntilIdle();  // the timer's first tick ends it
  EXPECT_FALSE(view_->isAnimating());
  ASSERT_EQ(recorder_->stopped.size(), 2u);
  EXPECT_EQ(recorder_->stopped[1].first, "B");
  view_->stopAnimation();  // nothing runs: nothing reported
  EXPECT_EQ(recorder_->stopped.size(), 2u);
}

// One group mixes all five kinds of step, which shows that each step is restored by its own class
// and not by the group's paramsType.
TEST(AnimationArchive, RoundTripsEveryKind) {
  auto group = Group::animationParamsGroupWithViewID(
      105, ZEAnimationParams::kGuidLine,
      {ZEAnimationParamsGuidLine::ZEAnimationParamsGuidLineWithTime(0.45f, 1, 62, 2, 20),
       ZEAnimationParamsCenter::ZEAnimationParamsCenterWithTime(0.5f, {3.5, 4}, 1, -2),
       ZEAnimationParamsSize::ZEAnimationParamsSizeWithTime(0.25f, {44, 40}), angle(0, 3.25f, -10),
       alpha(1, 0.5f)});
  auto back = Group::unarchive(group->archive());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->subviewID, 105);
  EXPECT_EQ(back->paramsType, ZEAnimationParams::kGuidLine);
  ASSERT_EQ(back->paramsArray.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(back->paramsArray[i]->className(), group->paramsArray[i]->className());
    EXPECT_EQ(back->paramsArray[i]->components(), group->paramsArray[i]->components());
    EXPECT_EQ(back->paramsArray[i]->time, group->paramsArray[i]->time);
    EXPECT_EQ(back->paramsArray[i]->acceleration, group->paramsArray[i]->acceleration);
    EXPECT_EQ(back->paramsArray[i]->acceleration2, group->paramsArray[i]->acceleration2);
  }
  // The guide line's number and offsets belong to the derived type, so they can only be reached
  // through the cast.
  auto g = std::dynamic_pointer_cast<ZEAnimationParamsGuidLine>(back->paramsArray[0]);
  EXPECT_EQ(g->guidid, 1);
  EXPECT_EQ(g->offsetx, 2);
  EXPECT_EQ(g->offsety, 20);

  auto line = GuidLine::GuidLineWithBeginX(760, 287, 169, 760);
  auto lineBack = GuidLine::unarchive(line->archive());
  ASSERT_TRUE(lineBack);
  EXPECT_EQ(lineBack->ys, line->ys);
  EXPECT_FALSE(Group::unarchive(base::Value("not an archive")));
  // A group whose list of steps is missing or not a list is refused.
  auto broken = group->archive();
  // The wrong type is tried before the missing key, because both cases alter the same archive.
  broken->set("ZEAnimationParamsKeyGroup", "steps");
  EXPECT_FALSE(Group::unarchive(base::Value(broken)));
  broken->remove("ZEAnimationParamsKeyGroup");
  EXPECT_FALSE(Group::unarchive(base::Value(broken)));
}

}  // namespace
