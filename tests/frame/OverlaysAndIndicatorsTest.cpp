/*
 * Checks the HUD overlays, the error strip and the loading indicators against exact positions,
 * sizes and times. The overlay tests share a fixture whose key window receives the HUDs, and they
 * move time with advance(), so a delay, slide or fade can be examined at a chosen moment. The
 * indicator tests build their views directly and read the state back, with no window at all.
 */
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "frame/ZAActivityIndicatorView.h"
#include "frame/ZAIndicatorView.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZATitleBarAlertView.h"
#include "frame/ZELoadingAnimationView.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace frame_test {
namespace {

class OverlaysTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    ui::Application::shared().reset();
    FrameTest::TearDown();
  }
  // Looks at direct subviews only and returns the first label, or null if there is none. The
  // callers dereference the result at once, so use it for HUDs that carry a label.
  static ui::Label* labelOf(ui::View& hud) {
    for (const auto& sub : hud.subviews()) {
      if (auto* l = dynamic_cast<ui::Label*>(sub.get())) return l;
    }
    return nullptr;
  }
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
};

TEST_F(OverlaysTest, OverlaysAreSeparateCentredAndLeaveWhenHidden) {
  auto first = ZALumapaneHelper::buildSuccessHUB("已保存");
  auto like = ZALumapaneHelper::buildLikeHUD();
  EXPECT_NE(first, like);
  EXPECT_EQ(labelOf(*like)->text(), "赞美一下");
  // The window is 320 x 480, so its middle is (160, 240): the label sits 31 points below it and
  // the picture 17 above.
  EXPECT_EQ(labelOf(*first)->center(), (gfx::Point{160, 240 + 31}));
  EXPECT_EQ(first->subviews().front()->center(), (gfx::Point{160, 240 - 17}));
  EXPECT_EQ(first->minSize(), (gfx::Size{148, 148}));
  EXPECT_FALSE(first->isUserInteractionEnabled());

  first->showInKeyWindow();
  like->showInKeyWindow();
  EXPECT_EQ(first->superview(), window_.get());
  EXPECT_EQ(like->superview(), window_.get());
  EXPECT_EQ(window_->tap({160, 240}), window_.get());  // touches pass through
  // The delay and the fade are stepped separately: the first advance uses up the 1.0 s delay, the
  // second gives the fade time to end and the HUD to leave its superview.
  first->hide(true, 1.0);
  advance(1.0);
  advance(0.3);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(like->superview(), window_.get());

  auto loading = ZALumapaneHelper::buildLumapaneWithLoadingLabel("加载中");
  auto* spinner = dynamic_cast<ZAActivityIndicatorView*>(loading->subviews().front().get());
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_EQ(spinner->finSize(), (gfx::Size{6, 6}));
  auto text = ZALumapaneHelper::buildTextHUB("只有文字");
  EXPECT_EQ(text->mode(), ui::ProgressHUD::Mode::Text);
  EXPECT_EQ(text->labelText(), "只有文字");
}

TEST_F(OverlaysTest, LongTextWrapsToTwoLinesCutAtTheEnd) {
  // Fixed metrics keep the wrapping independent of the machine's fonts; the scope holds until the
  // test ends.
  gfx::TextMeasurer::Scope fixed(std::make_shared<gfx::FixedMetricsTextMeasurer>());
  auto hud = ZALumapaneHelper::buildFailedHUB(std::string(200, 'x'));
  auto lines = labelOf(*hud)->linesForWidth(148);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].text.find("…"), std::string::npos);
}

TEST_F(OverlaysTest, ErrorStripSlidesAndTimesOut) {
  auto view = ui::View::make(gfx::Rect(0, 0, 320, 400));
  // At y -37 with a height of 37 the strip rests just above the view's top edge, so opening it
  // means a slide to 0.
  auto strip = std::make_shared<ZATitleBarAlertView>(gfx::Rect(0, -37, 320, 37));
  view->addSubview(strip);
  strip->setErrStr("密码错误");
  EXPECT_EQ(strip->frame(), gfx::Rect(0, 0, 320, 37));
  EXPECT_TRUE(strip->isShowed());
  advance(2.0);
  // The first message alone would close at 3.0 s. Restarted at 2.0 s, the strip is still open at
  // 4.0 s and closes at 5.0 s.
  strip->setErrStr("再试一次");  // restarts the 3.0 s
  advance(2.0);
  EXPECT_EQ(strip->frame().y(), 0);
  advance(1.0);
  EXPECT_EQ(strip->frame().y(), -37);
  EXPECT_FALSE(strip->isShowed());

  auto bar = std::make_shared<ZENavigationBar>(gfx::Rect(0, 0, 320, 44));
  // Inside a navigation bar the strip rests at 7, its lower edge level with the bar's (7 + 37 =
  // 44), and opens downwards to 44, directly below the bar.
  auto barStrip = std::make_shared<ZATitleBarAlertView>(gfx::Rect(0, 7, 320, 37));
  bar->addSubview(barStrip);
  barStrip->setErrStr("网络错误");
  EXPECT_EQ(barStrip->frame().y(), 44);
  barStrip->setErrStr("还是网络错误");  // while showing: the close is cancelled
  advance(10);
  EXPECT_TRUE(barStrip->isShowed());
  barStrip->closeError();
  EXPECT_EQ(barStrip->frame().y(), 7);
}

TEST(LoadingIndicatorsTest, SpinnersHaveTheClientLook) {
  auto normal = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  EXPECT_FALSE(normal->isAnimating());
  EXPECT_TRUE(normal->isHidden());
  EXPECT_EQ(normal->numberOfFins(), 8);
  EXPECT_EQ(normal->indicatorRadius(), 7);
  auto small = ZAActivityIndicatorView::samllBlueActivityIndicatorView();
  EXPECT_TRUE(small->isAnimating());
  EXPECT_EQ(small->finSize(), (gfx::Size{2, 2}));
  EXPECT_EQ(small->indicatorRadius(), 5);

  ZELoadingAnimationView loading({89, 0, 120, 65});
  // The frame loses its size and its origin moves in by a quarter of what was given: 89 + 120 / 4
  // = 119 and 65 / 4 = 16.25.
  EXPECT_EQ(loading.frame(), gfx::Rect(119, 16.25, 0, 0));
  loading.startLoading(true);
  EXPECT_FALSE(loading.isHidden());
  loading.setType(3);
  loading.setAnimationCycle(1, 2);
  loading.startLoading(false);
  EXPECT_TRUE(loading.isHidden());
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

TEST(RingIndicatorTest, DotsStartAtTheTopAndCascadeOnlyInAWindow) {
  ZAIndicatorView ring({0, 0, 40, 40});
  ASSERT_EQ(ring.points().size(), 8u);
  // The dots' centres lie on a circle of radius 17 around (20.5, 20). Dot 0 is centred at (20.5,
  // 3), the top; dot 2, a quarter turn clockwise, at (37.5, 20), which gives the 35.5 and 18
  // below.
  EXPECT_EQ(ring.points()[0]->frame(), gfx::Rect(18.5, 1, 4, 4));
  auto third = ring.points()[2]->frame();
  EXPECT_NEAR(third.x(), 35.5, 1e-9);
  EXPECT_NEAR(third.y(), 18, 1e-9);
  EXPECT_FALSE(ring.points()[0]->animationCascaded());  // not in a window yet

  // Starting at a dot in the middle of the ring must still reach all eight, those before it
  // included.
  ring.points()[3]->startCascadedAlphaInOutAnimation();
  for (const auto& p : ring.points()) EXPECT_TRUE(p->animationCascaded());
  ring.points()[5]->startCascadedAlphaInOutAnimation();  // already cascading: nothing
  ring.stopLoading();
  for (const auto& p : ring.points()) EXPECT_FALSE(p->animationCascaded());
  EXPECT_NE(ring.points()[0]->description().find("_animationCascaded=NO; tag=101"), std::string::npos);
}

}  // namespace
}  // namespace frame_test
