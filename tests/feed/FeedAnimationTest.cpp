// Keyword animations on the manual clock: which entry a text starts, the snowfall's
// ticks and flakes, and the character picture's delayed start.

#include <gtest/gtest.h>

#include "feed/ZASpecialWordAnimate.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Screen.h"
#include "support/ScopedManualClock.h"

namespace {

class KeywordAnimationTest : public ::testing::Test, public ZASpecialWordAnimatedDelegate {
 protected:
  void SetUp() override {
    auto& a = ZASpecialWordAnimate::sharedInstance();
    a.setConfigForTesting(base::Array::make(
        {base::Dictionary::make({{"keyword", base::Array::make({"Snow", "下雪"})}, {"animatedName", "雪花"}}),
         base::Dictionary::make({{"keyword", base::Array::make({"小桔"})}, {"animatedName", "小桔"}}),
         base::Dictionary::make({{"keyword", base::Array::make({"烟花"})}, {"animatedName", "烟花"}})}));
    std::uint32_t n = 0;
    a.setRandomSource([n]() mutable { return n++; });
    a.setDelegate(nullptr);
  }
  void TearDown() override {
    auto& a = ZASpecialWordAnimate::sharedInstance();
    a.removeAllAnimation();
    a.setConfigForTesting(std::nullopt);
    a.setRandomSource({});
    a.setDelegate(nullptr);
    advance(4);
  }
  void advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      clock_->advance(0.1);
      base::RunLoop::main().runUntilIdle();
    }
  }
  std::optional<gfx::Point> velmoraDisplayOriginPoint() override { return gfx::Point{260, 80}; }

  testing_support::ScopedManualClock clock_{1700000000.0};
  std::shared_ptr<ui::View> view_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 480));
};

TEST_F(KeywordAnimationTest, TheFirstEntryWithAWordInTheTextWins) {
  auto& a = ZASpecialWordAnimate::sharedInstance();
  struct Case {
    std::optional<std::string> text;
    bool snow;
    bool character;
  } cases[] = {
      {"今天下雪了，下雪真好", true, false},  // twice: one snowfall
      {"a SNOW day with 小桔", true, false},  // other letter case; the first entry wins
      {"小桔来了", false, true},
      {"烟花很美", false, false},  // a name the client has no animation for
      {"晴天", false, false},
      {std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    a.showAnimateView(view_, c.text, 0.5);
    EXPECT_EQ(a.snowing(), c.snow) << c.text.value_or("(none)");
    advance(0.6);
    bool grew = !view_->subviews().empty() && !a.snowing();
    EXPECT_EQ(grew, c.character) << c.text.value_or("(none)");
    a.removeAllAnimation();
    advance(3.2);
    EXPECT_TRUE(view_->subviews().empty());
  }
  a.setConfigForTesting(base::Value());
  a.showAnimateView(view_, "下雪", 0);
  EXPECT_FALSE(a.snowing());
}

TEST_F(KeywordAnimationTest, ASnowfallRunsTenTicksOfFourOrFiveFlakes) {
  auto& a = ZASpecialWordAnimate::sharedInstance();
  a.showAnimateView(view_, "下雪", 1.0);
  // The delay is not used: the first flakes come with the first tick, 0.8 s on.
  advance(0.7);
  EXPECT_EQ(a.animatedTimes(), 0);
  advance(0.2);
  EXPECT_EQ(a.animatedTimes(), 1);
  std::size_t first = a.animatedSpiritArray().size();
  EXPECT_TRUE(first == 4 || first == 5) << first;
  for (const auto& flake : a.animatedSpiritArray()) {
    EXPECT_EQ(flake->frame().y(),
              static_cast<int>(ui::Screen::main().bounds().height()));  // model at the end
    EXPECT_TRUE(flake->frame().width() == 35 || flake->frame().width() == 24);
    EXPECT_GE(flake->frame().x(), 25);
    EXPECT_LT(flake->frame().x(), 295);
  }
  // A second request restarts the count and takes the falling flakes away.
  a.showAnimateView(view_, "snow", 0);
  EXPECT_EQ(a.animatedTimes(), 0);
  EXPECT_TRUE(a.animatedSpiritArray().empty());
  advance(8.05);
  EXPECT_EQ(a.animatedTimes(), 10);
  EXPECT_FALSE(a.snowing());
  advance(2);
  EXPECT_EQ(a.animatedTimes(), 10);
  // The last flakes land 3 s after the last tick and leave.
  advance(1.2);
  EXPECT_TRUE(a.animatedSpiritArray().empty());
  EXPECT_TRUE(view_->subviews().empty());
}

TEST_F(KeywordAnimationTest, TheCharacterWaitsItsDelayAndNeverDrawsIntoAViewThatWentAway) {
  auto& a = ZASpecialWordAnimate::sharedInstance();
  a.setDelegate(this);
  a.showAnimateView(view_, "小桔", 1.0);
  advance(0.9);
  EXPECT_TRUE(view_->subviews().empty());
  advance(0.2);
  ASSERT_EQ(view_->subviews().size(), 1u);
  EXPECT_EQ(view_->subviews()[0]->frame().origin, (gfx::Point{260, 80}));
  advance(3.1);
  EXPECT_TRUE(view_->subviews().empty());

  // Stopped before it started: nothing comes.
  a.showAnimateView(view_, "小桔", 1.0);
  a.removeAllAnimation();
  advance(1.5);
  EXPECT_TRUE(view_->subviews().empty());

  // The page went while the start waited.
  auto page = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 480));
  std::weak_ptr<ui::View> gone = page;
  a.showAnimateView(page, "小桔", 1.0);
  page.reset();
  EXPECT_TRUE(gone.expired());
  advance(1.5);

  // Without the delegate's answer the picture stands at (0, 0).
  a.setDelegate(nullptr);
  a.showAnimateView(view_, "小桔", 0);
  advance(0.1);
  ASSERT_EQ(view_->subviews().size(), 1u);
  EXPECT_EQ(view_->subviews()[0]->frame().origin, (gfx::Point{0, 0}));
}

}  // namespace
