/*
 * Drives the side panel controller by method calls, finger drags and the back command, and checks
 * which panel is open and where the centre and the cover stand. The fixture puts the controller's
 * view in a key window with all four panels set, and the tests then move a manual clock through
 * the animations. A container's frame() holds the end position as soon as an animation starts,
 * while presentationFrame() gives the position at the current moment. The log service runs on a
 * temporary folder, and its entries serve to count the openings of the cover.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FrameTestSupport.h"
#include "core/ZALogService.h"
#include "frame/QVSidePanelController.h"
#include "platform/base/Paths.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Window.h"
#include "support/TempDir.h"

namespace {

class SidePanelTest : public frame_test::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The folder is redirected before the log service starts, and an instance left from before is
    // dropped first, so that the entries go to this test's folder.
    base::Paths::setDataDirOverride(home_.path());
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    window_->makeKeyAndVisible();
    auto root = panel_->view();
    root->setFrame(window_->bounds());
    window_->addSubview(root);
    panel_->setCenterPanel(center_);
    panel_->setLeftPanel(left_);
    panel_->setRightPanel(right_);
    panel_->setCoverPanel(cover_);
    // An open side panel leaves 320 - 271 = 49 points of the centre in view.
    panel_->setLeftFixedWidth(271);
    panel_->setRightFixedWidth(271);
  }
  void TearDown() override {
    // Lets animations and timers still under way finish while the log service and its folder are
    // there; the service goes next, and the folder override last.
    advance(1);
    ZALogService::resetSharedInstance();
    base::Paths::setDataDirOverride({});
    FrameTest::TearDown();
  }

  // Chained animations (the bounce) start when the one before ends: the clock moves in steps.
  void settle() {
    for (int i = 0; i < 10; ++i) advance(0.1);
  }
  double centerX() const { return panel_->centerPanelContainer()->presentationFrame().origin.x; }
  // A one-finger drag by `dx`, `dy`, moved in small steps as a finger moves.
  void drag(double dx, double dy) {
    gfx::Point start{100, 240};
    auto touch = window_->beginTouch(start);
    for (int i = 1; i <= 10; ++i) {
      // Ten steps of 16 ms make a drag of 0.16 s. Time has to pass between the moves, as it does
      // under a real finger.
      clock_->advance(0.016);
      window_->moveTouch(touch, {start.x + dx * i / 10, start.y + dy * i / 10});
    }
    window_->endTouch(touch);
    base::RunLoop::current().runUntilIdle();
  }
  // Both fields must match for an entry to count. The tests compare the number after each opening
  // of the cover.
  int squareEntries() {
    int n = 0;
    for (const auto& e : *ZALogService::sharedInstance().entries()) {
      const auto& d = e.dictionaryValue();
      if (d->get("logtype").stringValue() == "126" && d->get("action").stringValue() == "in") ++n;
    }
    return n;
  }

  // Declared first so that it is destroyed last among these members: the folder outlives the
  // window and the controllers.
  testing_support::TempDir home_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<QVSidePanelController> panel_ = std::make_shared<QVSidePanelController>();
  ui::ViewControllerRef center_ = std::make_shared<ui::ViewController>();
  ui::ViewControllerRef left_ = std::make_shared<ui::ViewController>();
  ui::ViewControllerRef right_ = std::make_shared<ui::ViewController>();
  ui::ViewControllerRef cover_ = std::make_shared<ui::ViewController>();
};

TEST_F(SidePanelTest, TheMenuButtonSlidesLinearlyThenBouncesAndClosingNeverBounces) {
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateCenter);
  panel_->showLeftPanelAnimated(true);
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateLeft);
  EXPECT_DOUBLE_EQ(panel_->centerPanelContainer()->frame().origin.x, 271);
  // The slide takes 0.2 s, so half of 271 is covered after 0.1 s. The next two steps are separate
  // because the bounce starts when the slide has ended; its peak is 271 * 1.075 = 291.3.
  advance(0.1);
  EXPECT_NEAR(centerX(), 135.5, 0.5);  // linear
  advance(0.1);
  advance(0.1);
  EXPECT_NEAR(centerX(), 271 * 1.075, 0.5);  // 7.5 % of the way beyond, after 0.1 s
  advance(0.1);
  EXPECT_NEAR(centerX(), 271, 0.01);
  EXPECT_FALSE(panel_->leftPanelContainer()->isHidden());
  ASSERT_TRUE(panel_->tapView());

  panel_->showCenterPanelAnimated(true);
  advance(0.2);
  EXPECT_NEAR(centerX(), 0, 0.01);
  // A bounce would be under way 0.05 s after the slide's end, so this is the moment that would
  // show one.
  advance(0.05);
  EXPECT_NEAR(centerX(), 0, 0.01);  // no overshoot
  EXPECT_FALSE(panel_->tapView());
  EXPECT_TRUE(panel_->leftPanelContainer()->isHidden());
}

TEST_F(SidePanelTest, ADragMovesThePanelOnlyPastTheThresholdAndThroughTheGate) {
  struct Case {
    double dx, dy;
    int state;
  };
  // 48 points is 15 % of a 320-point view.
  const Case cases[] = {
      {47, 0, QVSidePanelController::kStateCenter},
      {48, 0, QVSidePanelController::kStateLeft},
      {-60, 0, QVSidePanelController::kStateRight},
      {40, 45, QVSidePanelController::kStateCenter},
  };
  // 47 points stay closed and exactly 48 open, so the threshold itself counts. The distance is
  // taken without its sign: -60 opens the right panel. The last case falls short of 48 and moves
  // further down than across.
  for (const auto& c : cases) {
    drag(c.dx, c.dy);
    settle();
    EXPECT_EQ(panel_->state(), c.state) << c.dx << "," << c.dy;
    // The literals 2 and 3 are the left and right states; renumbering the constants would break
    // this line. The centre moves right to uncover the left panel and left to uncover the right
    // one.
    EXPECT_NEAR(centerX(), c.state == 2 ? 271 : c.state == 3 ? -271 : 0, 0.01) << c.dx;
    panel_->showCenterPanelAnimated(false);
    settle();
  }

  // No right panel: a drag to the left never starts.
  panel_->setRightPanel(nullptr);
  // 80 points would be enough to open a panel, so it is the missing one that keeps the centre in
  // place.
  drag(-80, 0);
  settle();
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateCenter);

  // A drag that began to the right cannot take the centre left of 0.
  panel_->setRightPanel(right_);
  panel_->setAllowRightSwipe(false);
  // The finger first goes 20 points right, which starts the drag, and then ends 80 points left of
  // where it began. The centre follows it back to 0 and no further.
  auto touch = window_->beginTouch({100, 240});
  window_->moveTouch(touch, {120, 240});
  window_->moveTouch(touch, {20, 240});
  EXPECT_DOUBLE_EQ(panel_->centerPanelContainer()->frame().origin.x, 0);
  window_->endTouch(touch);
  advance(0.5);
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateCenter);
}

TEST_F(SidePanelTest, TheCoverShowsAtOnceFirstThenSlidesInAndEveryOpeningIsLogged) {
  // The first opening is checked before the clock moves: the cover must already be at 0, without a
  // slide.
  panel_->showCoverPanelAnimated(false);
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateCover);
  EXPECT_DOUBLE_EQ(cover_->view()->presentationFrame().origin.x, 0);  // at once
  advance(0.3);
  EXPECT_FALSE(panel_->coverPanelHidden());

  panel_->setCoverPanelHiddenAnimated(false, false);  // the flags are not used: it slides
  advance(0.1);
  double x = panel_->coverPanelContainer()->presentationFrame().origin.x;
  EXPECT_GT(x, 0);
  EXPECT_LT(x, 320);
  advance(0.2);
  EXPECT_TRUE(panel_->coverPanelHidden());
  EXPECT_TRUE(panel_->coverPanelContainer()->isHidden());
  // Closing the cover leads to the right panel, not to the centre.
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateRight);

  panel_->showCoverPanelAnimated(true);
  advance(0.1);
  x = cover_->view()->presentationFrame().origin.x;
  EXPECT_GT(x, 0);  // slides in from the right
  EXPECT_LT(x, 320);
  advance(0.2);
  EXPECT_DOUBLE_EQ(cover_->view()->presentationFrame().origin.x, 0);
  // Two openings so far, one at once and one with a slide; closing in between adds no entry.
  EXPECT_EQ(squareEntries(), 2);

  // A cover drag to the left leaves it at 0; one to the right past the threshold closes it.
  drag(-80, 0);
  advance(0.3);
  EXPECT_DOUBLE_EQ(panel_->coverPanelContainer()->frame().origin.x, 0);
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateCover);
  EXPECT_EQ(squareEntries(), 3);  // released below the threshold: opened again
  drag(100, 0);
  advance(0.3);
  EXPECT_TRUE(panel_->coverPanelHidden());
}

// Escape and the mouse's back button: an open side panel slides back; the cover's
// own content goes back first, else the cover closes onto the square; the centre
// answers for itself, and a plain root takes nothing.
TEST_F(SidePanelTest, EscapeClosesAnOpenPanelOrTheCoverAndElseAsksTheCentre) {
  EXPECT_FALSE(window_->backOrCancel());
  panel_->showLeftPanelAnimated(true);
  settle();
  EXPECT_TRUE(window_->backOrCancel());
  settle();
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateCenter);
  EXPECT_NEAR(centerX(), 0, 0.01);

  panel_->showCoverPanelAnimated(true);
  settle();
  // Three layers are now stacked, and each back command takes off one: the sheet inside the cover,
  // then the cover, then the right panel beneath it.
  auto sheet = std::make_shared<ui::ActionSheet>("", nullptr, "取消", "");
  sheet->showInView(*cover_->view());
  EXPECT_TRUE(window_->backOrCancel());
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateCover);
  EXPECT_TRUE(window_->backOrCancel());
  settle();
  EXPECT_TRUE(panel_->coverPanelHidden());
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateRight);
  EXPECT_TRUE(window_->backOrCancel());
  settle();
  EXPECT_EQ(panel_->state(), QVSidePanelController::kStateCenter);

  // The same sheet, now in the centre with no panel open, takes the first command. The next finds
  // nothing to close and returns false.
  sheet->showInView(*center_->view());
  EXPECT_TRUE(window_->backOrCancel());
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_FALSE(window_->backOrCancel());
}

TEST_F(SidePanelTest, HidingTheCentreWorksOnlyBesideAnOpenSidePanel) {
  panel_->setCenterPanelHidden(true, true, 0.05);
  EXPECT_FALSE(panel_->centerPanelHidden());  // the centre shows: nothing

  // With the right panel open the centre stands at -271. Hiding it moves it on to -320, a full
  // width, so the last 49 points leave the window too.
  panel_->showRightPanelAnimated(false);
  panel_->setCenterPanelHidden(true, true, 0.05);
  advance(0.1);
  EXPECT_TRUE(panel_->centerPanelHidden());
  EXPECT_TRUE(panel_->centerPanelContainer()->isHidden());
  EXPECT_DOUBLE_EQ(panel_->centerPanelContainer()->frame().origin.x, -320);

  panel_->showCenterPanelAnimated(true);
  // The flag changes as soon as the return begins, before the slide has run.
  EXPECT_FALSE(panel_->centerPanelHidden());
  advance(0.3);
  EXPECT_NEAR(centerX(), 0, 0.01);
  EXPECT_EQ(center_->view()->superview(), panel_->centerPanelContainer().get());
}

TEST_F(SidePanelTest, APanelFindsItsContainerAndNothingElseDoes) {
  EXPECT_EQ(sidePanelController(*left_), panel_.get());
  // A controller that was never put into a side panel has no container to find, and the answer is
  // null.
  EXPECT_EQ(sidePanelController(ui::ViewController()), nullptr);
  EXPECT_FALSE(panel_->shouldAutorotateToInterfaceOrientation(1));
}

}  // namespace
