// The floating create menu driven by touches through the window: opening, the
// pick thresholds, magnification, closing and the alpha and hide switches.

#include <gtest/gtest.h>

#include "ComposeTestSupport.h"
#include "compose/UGCMenuController.h"
#include "compose/ZAComposerLaunching.h"
#include "platform/base/ClassRegistry.h"
#include "platform/gfx/PixelProbe.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"

namespace {

std::vector<std::string>& launched() {
  static std::vector<std::string> calls;
  return calls;
}

struct CheckInDouble : ZAComposerLaunching {
  void presentFromController(const std::shared_ptr<ui::ViewController>& c, const base::Value&) override {
    launched().push_back(c ? "check-in" : "check-in without controller");
  }
};

}  // namespace

TAVELO_REGISTER_CLASS_NAMED(CheckInDouble, "ZACheckInController");

namespace {

class MenuTest : public compose_test::ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    launched().clear();
    menu_ = UGCMenuController::sharedInstance();
    ASSERT_TRUE(menu_);
    menu_->show();
    view_ = menu_->menuAnimationView();
  }
  // Opens the fan with a touch on the quill and waits for the opening to end.
  void open() {
    auto touch = window_->beginTouch({30, 450});
    window_->endTouch(touch);
    advance(1.1);
  }
  gfx::Point centre(int tag) { return view_->viewWithTag(tag)->center(); }

  std::shared_ptr<UGCMenuController> menu_;
  std::shared_ptr<ZEMenuAnimationView> view_;
};

TEST_F(MenuTest, TheOpenFansWordsReadOverAWhiteCard) {
  shell_->panel->setBackgroundColor(gfx::Color::white());
  open();
  gfx::Image shot = ui::Renderer::renderToImage(*window_, 2);
  for (int tag : {112, 113, 114, 115}) {
    ui::View* word = view_->viewWithTag(tag);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->alpha(), 1) << tag;
    gfx::Rect at = word->convertRectTo(word->bounds(), window_.get());
    // White letters with a dark edge, which shows whatever lies below.
    EXPECT_GT(testing_support::pixelsNear(shot, at, gfx::Color::hex(0x303030), 70), 20) << tag;
  }
}

TEST_F(MenuTest, OpensOnTheQuillAndIgnoresTouchesWhileMoving) {
  EXPECT_EQ(view_->frame(), gfx::Rect(0, 412, 66, 68));
  window_->endTouch(window_->beginTouch({200, 100}));  // outside the quill's corner: not the menu
  EXPECT_FALSE(view_->isAnimating());

  auto touch = window_->beginTouch({30, 450});
  EXPECT_EQ(view_->frame(), gfx::Rect(0, 0, 320, 480));
  window_->endTouch(touch);
  advance(0.5);
  EXPECT_TRUE(view_->animationStarted());
  window_->endTouch(window_->beginTouch({200, 100}));  // in motion: ignored
  EXPECT_FALSE(view_->bRespondsUserInterface());
  EXPECT_FALSE(view_->flagIsAnimation());
  advance(0.6);
  EXPECT_TRUE(view_->bRespondsUserInterface());
  EXPECT_EQ(view_->menuButton().alpha(), 1);
  // The icons rest on the arc.
  EXPECT_EQ(centre(ZEMenuAnimationView::kVoice), (gfx::Point{64, 362}));
  EXPECT_EQ(centre(ZEMenuAnimationView::kCheckIn), (gfx::Point{227, 223}));
  EXPECT_EQ(view_->viewWithTag(ZEMenuAnimationView::kRecordLabel)->alpha(), 1);
  EXPECT_EQ(view_->viewWithTag(ZEMenuAnimationView::kVoiceTopicMark)->alpha(), 0);  // no voice topic
}

TEST_F(MenuTest, PicksWithinTheThresholdAndOpensTheComposerLater) {
  open();
  gfx::Point c = centre(ZEMenuAnimationView::kCheckIn);
  // Dragging over the fan magnifies the icon under the finger, up to 1.6 at its centre.
  auto touch = window_->beginTouch({c.x + 20, c.y});  // on an item: the pick waits for the lift
  EXPECT_FALSE(view_->flagIsAnimation());
  window_->moveTouch(touch, c);
  EXPECT_NEAR(view_->viewWithTag(ZEMenuAnimationView::kCheckIn)->transform().a, 1.6, 1e-6);
  EXPECT_EQ(view_->viewWithTag(ZEMenuAnimationView::kVoice)->transform().a, 1);  // far away
  window_->endTouch(touch, {c.x + 26, c.y});
  EXPECT_EQ(view_->menuIndex(), ZEMenuAnimationView::kCheckIn);
  advance(0.18);
  EXPECT_TRUE(launched().empty());
  advance(0.04);
  EXPECT_EQ(launched(), std::vector<std::string>{"check-in"});
  advance(0.2);
  EXPECT_FALSE(view_->bRespondsUserInterface());
  EXPECT_EQ(view_->frame(), gfx::Rect(0, 412, 66, 68));
  EXPECT_EQ(view_->menuButton().alpha(), 1);  // a pick leaves the quill opaque
}

TEST_F(MenuTest, LiftingFarFromEveryIconClosesTheFan) {
  open();
  gfx::Point c = centre(ZEMenuAnimationView::kCheckIn);
  auto touch = window_->beginTouch({c.x, c.y - 120});
  window_->endTouch(touch, {c.x + 27, c.y});  // just past the pick distance
  EXPECT_TRUE(view_->flagIsAnimation());
  advance(0.6);
  EXPECT_TRUE(launched().empty());
  EXPECT_TRUE(view_->bStartedClose());
  EXPECT_FALSE(view_->bRespondsUserInterface());
  EXPECT_EQ(view_->frame(), gfx::Rect(0, 412, 66, 68));
  EXPECT_DOUBLE_EQ(view_->menuButton().alpha(), 0.5);
  for (int tag : {102, 103, 104, 105}) EXPECT_EQ(view_->viewWithTag(tag)->alpha(), 0) << tag;
}

// The fan's full-width backdrop is there while the fan is open, and only then: the
// quill stays for as long as the client runs.
TEST_F(MenuTest, TheBackdropIsHeldWhileTheFanIsOpen) {
  auto backdrop = [&] {
    return !static_cast<ui::ImageView*>(view_->viewWithTag(ZEMenuAnimationView::kBackground))
                ->image()
                .isNull();
  };
  EXPECT_FALSE(backdrop());
  for (bool pick : {false, true}) {
    open();
    EXPECT_TRUE(backdrop()) << pick;
    gfx::Point c = centre(ZEMenuAnimationView::kCheckIn);
    window_->endTouch(window_->beginTouch({c.x, pick ? c.y : c.y - 120}), {c.x + (pick ? 0 : 27), c.y});
    advance(0.7);
    EXPECT_FALSE(view_->bRespondsUserInterface()) << pick;
    EXPECT_FALSE(backdrop()) << pick;
  }
  EXPECT_EQ(launched(), std::vector<std::string>{"check-in"});
}

// Escape and the mouse's back button close the open fan as a touch beside it does;
// the closed quill is not theirs.
TEST_F(MenuTest, EscapeClosesTheOpenFanOnly) {
  EXPECT_FALSE(view_->backOrCancel());
  open();
  EXPECT_TRUE(window_->backOrCancel());
  EXPECT_TRUE(view_->flagIsAnimation());
  EXPECT_TRUE(window_->backOrCancel());  // closing already
  advance(0.6);
  EXPECT_FALSE(view_->bRespondsUserInterface());
  EXPECT_EQ(view_->frame(), gfx::Rect(0, 412, 66, 68));
  EXPECT_TRUE(launched().empty());
}

TEST_F(MenuTest, AlphaTouchesAndHiding) {
  menu_->setMenuAlpha(0.99f);
  EXPECT_FALSE(view_->isUserInteractionEnabled());
  menu_->setMenuAlpha(1);
  EXPECT_TRUE(view_->isUserInteractionEnabled());
  menu_->setHide(true, false);
  EXPECT_EQ(view_->alpha(), 0);
  EXPECT_FALSE(view_->isHidden());
  menu_->show();
  EXPECT_EQ(view_->alpha(), 1);
  menu_->setDelayHide();
  advance(0.32);
  EXPECT_TRUE(view_->isHidden());
}

}  // namespace
