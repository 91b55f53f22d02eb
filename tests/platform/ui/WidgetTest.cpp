/*
 * Checks the basic controls against exact numbers: button values and layout, switch taps, image
 * animation, progress limits and the activity indicator. The fixture installs a fixed text
 * measurer and a manual clock, then shows a 320 x 480 window. Tests drive views through setters or
 * window touches and read the result back at once. Layout expectations follow an explicit
 * layoutIfNeeded(), and animation moves when the test advances the clock.
 */
#include <gtest/gtest.h>

#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

// An image of `points` x `points` at scale 2; its size tells images apart.
gfx::Image square(int points) { return gfx::Image::create(points * 2, points * 2, 2); }

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }

  // Declared before window_, so the measurer and the clock are in place while the window is built
  // and outlast it on destruction.
  gfx::TextMeasurer::Scope metrics_{std::make_shared<gfx::FixedMetricsTextMeasurer>()};
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<Window> window_ = View::make<Window>(gfx::Rect(0, 0, 320, 480));
};

TEST_F(WidgetTest, ButtonShowsTheValuesOfItsStateWithNormalAsFallback) {
  auto b = View::make<Button>(ButtonType::Custom, gfx::Rect(0, 0, 100, 40));
  b->setTitle("Send");
  b->setTitle("Sending", kStateHighlighted);
  b->setTitleColor(gfx::Color::black());
  b->setImage(square(20), kStateSelected);
  window_->addSubview(b);

  // The touch is held between beginTouch and endTouch, which keeps the button highlighted while
  // the values are read.
  TouchRef t = window_->beginTouch({50, 20});
  EXPECT_EQ(b->titleLabel().text(), "Sending");
  EXPECT_EQ(b->currentTitleColor(), gfx::Color::white());  // the type's own highlighted colour
  window_->endTouch(t);
  EXPECT_EQ(b->titleLabel().text(), "Send");
  EXPECT_EQ(b->currentTitleColor(), gfx::Color::black());
  EXPECT_TRUE(b->currentImage().isNull());
  b->setSelected(true);
  EXPECT_EQ(b->currentImage().size(), (gfx::Size{20, 20}));
  // The lookup takes the exact combination of states and then falls back to normal. It does not
  // try selected or highlighted alone, so neither "Sending" nor the selected image appears.
  b->setHighlighted(true);  // selected + highlighted has no values of its own
  EXPECT_EQ(b->currentTitle(), "Send");
  EXPECT_TRUE(b->currentImage().isNull());
}

TEST_F(WidgetTest, ButtonLaysOutImageAndTitleAsOneCentredGroup) {
  auto b = View::make<Button>(ButtonType::Custom, gfx::Rect(0, 0, 100, 40));
  b->setFont(gfx::Font::systemFont(10));
  b->setTitle("Hello");  // 25 x 12
  b->layoutIfNeeded();
  // Centred: x = (100 - 25) / 2 = 37.5 and y = (40 - 12) / 2 = 14.
  EXPECT_EQ(b->titleLabel().frame(), gfx::Rect(37.5, 14, 25, 12));
  b->setImage(square(20));
  b->layoutIfNeeded();
  // Image and title are 20 + 25 = 45 wide, so the group starts at (100 - 45) / 2 = 27.5 and the
  // title follows at 47.5.
  EXPECT_EQ(b->imageView().frame(), gfx::Rect(27.5, 10, 20, 20));
  EXPECT_EQ(b->titleLabel().frame(), gfx::Rect(47.5, 14, 25, 12));
  b->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
  b->setContentEdgeInsets({0, 5, 0, 0});
  b->layoutIfNeeded();
  EXPECT_EQ(b->imageView().frame().x(), 5);
  // Width is the left inset 5 + image 20 + title 25; height is the taller of the two, 20.
  EXPECT_EQ(b->sizeThatFits({}), (gfx::Size{50, 20}));
  // A title too long for the button is cut to the room left.
  b->setTitle("a very long title indeed");
  b->layoutIfNeeded();
  // 100 - 5 for the inset - 20 for the image leaves 75.
  EXPECT_EQ(b->titleLabel().frame().width(), 75);
}

TEST_F(WidgetTest, SwitchTogglesOnTapOnly) {
  auto s = View::make<Switch>(gfx::Rect(10, 10, 500, 500));
  // The switch keeps the origin it is given but imposes its own size.
  EXPECT_EQ(s->frame(), gfx::Rect(10, 10, 79, 27));
  int changes = 0;
  s->addTarget(
      this, [&](Control&) { ++changes; }, kValueChanged);
  window_->addSubview(s);
  EXPECT_TRUE(window_->tapView(*s));
  EXPECT_TRUE(s->isOn());
  s->setOn(false);
  // Still one change: setOn() from code does not fire kValueChanged.
  EXPECT_EQ(changes, 1);
  TouchRef t = window_->beginTouch({20, 20});
  window_->endTouch(t, {300, 300});  // released far away: no change
  EXPECT_FALSE(s->isOn());
  EXPECT_EQ(changes, 1);
}

TEST_F(WidgetTest, ImageViewPlaysFramesOnTheClock) {
  auto v = View::make<ImageView>(square(7), square(8));
  EXPECT_EQ(v->frame(), gfx::Rect(0, 0, 7, 7));
  v->setHighlighted(true);
  EXPECT_EQ(v->currentImage().size().width, 8);
  v->setHighlighted(false);
  v->setAnimationImages({square(1), square(2), square(3)});
  v->setAnimationDuration(0.3);
  v->setAnimationRepeatCount(1);
  v->startAnimating();
  std::vector<double> seen;
  for (int i = 0; i < 4; ++i) {
    // Read before advancing, so the samples fall at 0, 0.1, 0.2 and 0.3 s, with 0.1 s per frame.
    seen.push_back(v->currentImage().size().width);
    clock_->advance(0.1);
  }
  // One cycle of three frames, then the still image again.
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 7}));
  EXPECT_FALSE(v->isAnimating());

  // A repeat count of 0 loops until stopped. 10.05 s is 33 cycles of 0.3 s plus 0.15 s, which
  // lands in the second frame.
  v->setAnimationRepeatCount(0);
  v->startAnimating();
  clock_->advance(10.05);
  EXPECT_EQ(v->currentImage().size().width, 2);
  v->stopAnimating();
  EXPECT_EQ(v->currentImage().size().width, 7);
}

TEST_F(WidgetTest, ProgressAndActivityIndicator) {
  auto p = View::make<ProgressView>();
  p->setProgress(1.7);
  EXPECT_EQ(p->progress(), 1);
  p->setProgress(-1);
  EXPECT_EQ(p->progress(), 0);
  // NaN compares false with every bound, so a plain clamp could let it through; it must end as 0.
  p->setProgress(std::nan(""));
  EXPECT_EQ(p->progress(), 0);

  auto a = View::make<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
  EXPECT_EQ(a->bounds().size, (gfx::Size{37, 37}));
  EXPECT_TRUE(a->isHidden());
  a->startAnimating();
  EXPECT_FALSE(a->isHidden());
  // Must precede stopAnimating(), since the flag decides whether stopping hides the view.
  a->setHidesWhenStopped(false);
  a->stopAnimating();
  EXPECT_FALSE(a->isHidden());
  EXPECT_FALSE(a->isAnimating());
}

}  // namespace
}  // namespace ui
