// The share sheet: its picture row and rows on both system generations, and the
// taps its delegate hears.

#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "frame/ShareActionSheet.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Tells the buttons apart by address, so a tap is recorded under the picture that really sent it,
// in the order of the taps.
struct Listener : ShareActionSheetDelegate {
  void shareButtonClick(ShareActionSheet& sheet, ui::Button& button) override {
    if (&button == &sheet.shareWXButton()) taps.push_back("wx");
    if (&button == &sheet.shareWXCircleFriend()) taps.push_back("circle");
    if (&button == &sheet.shareQQButton()) taps.push_back("qq");
  }
  std::vector<std::string> taps;
};

class ShareActionSheetTest : public frame_test::FrameTest {
 protected:
  void TearDown() override {
    // The screen object is shared by the whole process, and show() changes its system version;
    // without the reset that version would reach later tests.
    ui::Screen::main().reset();
    FrameTest::TearDown();
  }
  // The version is set before the sheet is built, because the layout depends on it. The delegate
  // comes in as a weak pointer, so a test must keep its listener alive itself; {} means no
  // delegate.
  std::shared_ptr<ShareActionSheet> show(const char* version,
                                         std::weak_ptr<ShareActionSheetDelegate> delegate) {
    ui::Screen::main().setSystemVersion(version);
    window_->makeKeyAndVisible();
    auto sheet = std::make_shared<ShareActionSheet>(std::move(delegate));
    sheet->showInView(*window_);
    return sheet;
  }
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
};

TEST_F(ShareActionSheetTest, FromSevenOnTheEmptyRowsMakeRoomBelowThePictures) {
  auto listener = std::make_shared<Listener>();
  auto sheet = show("7.0", listener);
  // The bottom edge is at 310 + 200 = 510, 30 points below the window's.
  EXPECT_EQ(sheet->frame(), gfx::Rect(0, 310, 320, 200));
  // Each picture is 57 wide with 37 points before it: 37, then 37 + 57 + 37 = 131, then 131 + 94 =
  // 225.
  EXPECT_EQ(sheet->shareWXButton().frame(), gfx::Rect(37, 30, 57, 57));
  EXPECT_EQ(sheet->shareWXCircleFriend().frame(), gfx::Rect(131, 30, 57, 57));
  EXPECT_EQ(sheet->shareQQButton().frame(), gfx::Rect(225, 30, 57, 57));
  ASSERT_EQ(sheet->numberOfButtons(), 3);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "取消");
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "");
  for (int i = 0; i < 3; ++i) {
    auto* row = sheet->buttonAtIndex(i);
    // The rows begin below the pictures, which end at 30 + 57 = 87. They lie at 100, 144 and 188
    // in the sheet; the last is at 310 + 188 = 498 in the window, already below its 480 points.
    EXPECT_EQ(row->frame().y(), 100 + 44.0 * i) << i;
    // A separator is recognised by its height of 0.5 points.
    for (const auto& sub : row->subviews())
      EXPECT_NE(sub->frame().height(), 0.5) << "separator left in row " << i;
  }

  // The picture buttons report to the delegate and leave the sheet up.
  for (auto* button : {&sheet->shareQQButton(), &sheet->shareWXButton()})
    EXPECT_TRUE(window_->tapView(*button));
  EXPECT_EQ(listener->taps, (std::vector<std::string>{"qq", "wx"}));
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(window_->tapView(*sheet->buttonAtIndex(0)));
  EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ShareActionSheetTest, BeforeSevenOnlyTheCancelRowMovesDown) {
  auto sheet = show("6.1", {});
  // Here the sheet ends level with the window: 280 + 200 = 480.
  EXPECT_EQ(sheet->frame(), gfx::Rect(0, 280, 320, 200));
  ASSERT_EQ(sheet->numberOfButtons(), 1);
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
  EXPECT_EQ(sheet->buttonAtIndex(0)->frame().y(), 110);
  // Without a delegate the pictures do nothing.
  EXPECT_TRUE(window_->tapView(sheet->shareWXButton()));
  EXPECT_TRUE(sheet->isVisible());
}

// A tap on the dimmed screen above the sheet, Escape or the mouse's back button
// close it as "取消" does, on both generations; the screen beneath hears no tap.
TEST_F(ShareActionSheetTest, ATapBesideTheSheetOrEscapeCancelsIt) {
  // Counts the taps that get through to a button filling the whole window under the sheet.
  int beneath = 0;
  auto screen = std::make_shared<ui::Button>(ui::ButtonType::Custom, window_->bounds());
  screen->addTarget(
      nullptr, [&](ui::Control&) { ++beneath; }, ui::kTouchUpInside);
  window_->addSubview(screen);
  for (const char* version : {"7.0", "6.1"}) {
    auto sheet = show(version, {});
    ASSERT_NE(sheet->outsideView(), nullptr);
    // The point lies above the sheet on both generations, whose tops are at 310 and 280.
    window_->tap({160, 100});
    EXPECT_FALSE(sheet->isVisible()) << version;
    EXPECT_EQ(sheet->outsideView(), nullptr) << version;
    // With the button last among the window's subviews again, the sheet has left nothing of its
    // own on top of it.
    EXPECT_EQ(window_->subviews().back(), screen) << version;

    sheet = show(version, {});
    EXPECT_TRUE(window_->backOrCancel());
    EXPECT_FALSE(sheet->isVisible()) << version;
    EXPECT_EQ(window_->subviews().back(), screen) << version;
  }
  EXPECT_EQ(beneath, 0);
}

TEST_F(ShareActionSheetTest, AGoneDelegateIsNotTold) {
  auto listener = std::make_shared<Listener>();
  auto sheet = show("7.1", listener);
  // Drops the test's strong reference while the sheet is up. The tap must still be taken by the
  // button, with nobody left to tell.
  listener.reset();
  EXPECT_TRUE(window_->tapView(sheet->shareWXCircleFriend()));
  EXPECT_TRUE(sheet->isVisible());
}

}  // namespace
