/*
 * Checks the queue of banners that drop down over a screen, from posting a message to its removal.
 * A post gets a number and waits its turn; a builder registered for its type makes the view, which
 * drops, stays for its delay and shrinks away before the next one comes. The tests move a manual
 * clock through these steps and read the text of the current banner. Touches matter as well: a tap
 * elsewhere dismisses the banner without reaching the screen below.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FrameTestSupport.h"
#include "frame/ZAPulledTips.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"

namespace frame_test {
namespace {

class ZAPulledTipsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    window_->makeKeyAndVisible();
    window_->addSubview(parent_);
    tips_->setDisplayParentView(parent_);
  }
  // Takes things down in the reverse order of SetUp: the banners go before the application state
  // is reset, and the base fixture goes last.
  void TearDown() override {
    tips_.reset();
    ui::Application::shared().reset();
    FrameTest::TearDown();
  }
  // Empty means no banner, "?" means a banner without a label among its direct subviews, so the
  // two cases stay apart in a failure.
  std::string shownText() {
    auto view = tips_->currentTipView();
    if (!view) return {};
    for (const auto& sub : view->subviews()) {
      if (auto* label = dynamic_cast<ui::Label*>(sub.get())) return label->text();
    }
    return "?";
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  ui::ViewRef parent_ = ui::View::make(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<ZAPulledTips> tips_ = std::make_shared<ZAPulledTips>();
};

TEST_F(ZAPulledTipsTest, BannersQueueAndShowOneAtATimeOnTheClock) {
  auto first = tips_->postMessage("one", 1, 1.0f);
  auto second = tips_->postMessage("two", 1, 1.0f);
  EXPECT_EQ(second, first + 1);
  // Advancing by zero only lets the main loop run what is due, which is when a posted banner
  // appears.
  advance(0);
  EXPECT_EQ(shownText(), "one");
  auto banner = tips_->currentTipView();
  EXPECT_EQ(banner->frame(), gfx::Rect(0, 44, 320, 35));
  // frame() already holds the final height of 35 while the height on screen still grows from 0.
  EXPECT_NEAR(banner->presentationFrame().height(), 0, 1e-6);  // starts dropping
  advance(0.5);                                                // down
  // The drop ends at 0.5 s and the stay of 1.0 s counts from there, so at 1.4 s the banner is
  // still up. At 1.5 s it starts to shrink, and at 2.0 s it is gone and the second one shows.
  advance(0.9);
  EXPECT_EQ(shownText(), "one");  // stays its 1.0 s
  advance(0.1);
  EXPECT_EQ(tips_->currentTipView(), banner);  // shrinking for 0.5 s
  advance(0.5);
  EXPECT_EQ(banner->superview(), nullptr);
  EXPECT_EQ(shownText(), "two");
}

// Four things must leave no trace: a repeat of the text on screen, a type without a builder, a
// cancelled post and the cancelling of an unknown number. A single nextMessage therefore leads
// straight to "after".
TEST_F(ZAPulledTipsTest, RepeatsUnknownTypesAndCancelledPostsAreDropped) {
  tips_->postMessage("same", 1);
  advance(0);
  tips_->postMessage("same", 1);  // equal to the banner on screen
  tips_->postMessage("no builder", 4);
  auto cancelled = tips_->postMessage("cancelled", 1);
  tips_->cancelMessage(cancelled);
  tips_->cancelMessage(9999);
  tips_->postMessage("after", 2);
  advance(0.5);
  tips_->nextMessage();
  advance(0.5);
  EXPECT_EQ(shownText(), "after");
  tips_->nextMessage();
  advance(0.5);
  EXPECT_EQ(tips_->currentTipView(), nullptr);
  EXPECT_EQ(tips_->lastEvent(), nullptr);  // the queue ran empty
  tips_->postMessage("same", 1);           // so the old text shows again
  advance(0);
  EXPECT_EQ(shownText(), "same");
}

TEST_F(ZAPulledTipsTest, TouchPauseAndCustomBuilder) {
  tips_->registerViewBuilder(
      [](const ZAPulledTipsEvent& e) {
        auto v = ui::View::make(gfx::Rect(0, 0, 320, 60));
        auto label = std::make_shared<ui::Label>();
        // The builder gets the whole event, so a type of its own can take its text from the custom
        // info; the message here is null.
        label->setText(e.customInfo->get("who").stringValue());
        v->addSubview(label);
        return v;
      },
      5);
  // Moves the banner to the top edge; without it the frame would start at y = 44, as in the first
  // test.
  tips_->setOffsetY(0);
  tips_->postMessage("notice", 5, nullptr, base::Dictionary::make({{"who", "小明"}}), 0);
  advance(0.5);
  EXPECT_EQ(shownText(), "小明");
  EXPECT_EQ(tips_->currentTipView()->frame(), gfx::Rect(0, 0, 320, 60));
  advance(30);
  EXPECT_NE(tips_->currentTipView(), nullptr);  // delay 0 stays until dismissed
  // The tap lands far below the banner, which is 60 high: a touch anywhere in the window dismisses
  // it.
  window_->tap({100, 300});
  advance(0.5);
  EXPECT_EQ(tips_->currentTipView(), nullptr);

  tips_->pauseMessage();
  // While paused, posts are kept and not dropped, so this one appears once messages continue.
  tips_->postMessage("waits", 1);
  advance(1);
  EXPECT_EQ(tips_->currentTipView(), nullptr);
  tips_->continueMessage();
  advance(0);
  EXPECT_EQ(shownText(), "waits");
}

// A screen under the banners that counts the taps it takes, as a feed row does.
class TapCountingView : public ui::View {
 public:
  using ui::View::View;
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override { ++taps; }
  // Counted apart from finished touches, to tell a touch that was taken away from one that never
  // arrived.
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override { ++cancelled; }
  int taps = 0, cancelled = 0;
};

TEST_F(ZAPulledTipsTest, TheTapThatDismissesABannerIsTheBanners) {
  auto screen = std::make_shared<TapCountingView>(parent_->bounds());
  parent_->addSubview(screen);
  int bannerTaps = 0;
  tips_->registerViewBuilder(
      [&](const ZAPulledTipsEvent&) {
        auto banner = ui::View::make(gfx::Rect(0, 0, 320, 38));
        auto area = std::make_shared<ui::Button>(ui::ButtonType::Custom, banner->bounds());
        area->addTarget(
            this, [&](ui::Control&) { ++bannerTaps; }, ui::kTouchUpInside);
        banner->addSubview(area);
        return banner;
      },
      5);
  // The drop has to finish before the tap, since the banner listens for the dismissing touch only
  // once it is down. ASSERT works here because the lambda returns nothing, but it leaves only the
  // lambda, not the test.
  auto show = [&](const char* text) {
    tips_->postMessage(text, 5, nullptr, base::Dictionary::make(), 0);
    advance(0);
    advance(0.5);  // down, and listening for the touch that takes it away
    ASSERT_NE(tips_->currentTipView(), nullptr);
  };

  // A tap on the screen under it: the banner goes, the screen does nothing.
  show("one");
  window_->tap({100, 300});
  EXPECT_EQ(screen->taps, 0);
  // The screen does receive the start of the touch, then has it cancelled when the banner claims
  // it; no tap is counted.
  EXPECT_EQ(screen->cancelled, 1);
  EXPECT_EQ(bannerTaps, 0);
  advance(0.5);
  EXPECT_EQ(tips_->currentTipView(), nullptr);
  // Once it has gone the screen takes its taps again.
  window_->tap({100, 300});
  EXPECT_EQ(screen->taps, 1);

  // A tap on the banner is the banner's.
  show("two");
  // The middle of the banner: it is 38 high and starts at the default offset of 44, so y = 63. The
  // button gets the tap and the screen sees neither an end nor a cancel.
  window_->tap({100, 44 + 19});
  EXPECT_EQ(bannerTaps, 1);
  EXPECT_EQ(screen->taps, 1);
  EXPECT_EQ(screen->cancelled, 1);
}

TEST_F(ZAPulledTipsTest, ScreenWithBarAndTipRendersToPNG) {
  auto stack = makeStack();
  stack->setFrame({0, 20, 320, 460});
  window_->addSubview(stack);
  ASSERT_TRUE(stack->pushWidget(nullptr, "B", false));
  auto screen = top(*stack);
  screen->view()->setBackgroundColor(gfx::Color::white());
  screen->navigationItem()->setTitle("我的首页");
  screen->navigationItem()->setRightBarButton("发布", nullptr, false);
  // Moves the banners from the plain parent view to the navigation stack, so the picture shows one
  // together with the bar.
  tips_->setDisplayParentView(stack);
  tips_->postMessage("网络不给力，请稍后再试", 1);
  advance(0);
  // Lets the drop finish, so that the picture has the banner at its full height of 35.
  advance(0.5);
  ASSERT_NE(tips_->currentTipView(), nullptr);
  EXPECT_EQ(tips_->currentTipView()->superview(), stack.get());
  EXPECT_NEAR(tips_->currentTipView()->presentationFrame().height(), 35, 1e-6);
  auto dir = testing_support::outputDir("frame");
  auto path = dir / "screen_with_tip.png";
  ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(*window_, path, 1)));
  // Checks only that a picture was written; how it looks is not compared.
  EXPECT_TRUE(std::filesystem::file_size(path) > 0);
}

}  // namespace
}  // namespace frame_test
