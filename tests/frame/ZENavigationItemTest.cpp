/*
 * Checks how a navigation item lays out its title and side views in a 320 x 44 bar, and which view
 * sits in the left slot. The layout test reads frames after each setter, while the back button
 * test pushes real widgets on a stack, because the button is looked up on the item of a pushed
 * widget. The last test covers two small classes that need no bar.
 */
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "frame/UIButton_Stretchable.h"
#include "frame/ZA3NavigationController.h"
#include "frame/ZENavigationItem.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace frame_test {
namespace {

class ZENavigationItemTest : public FrameTest {
 protected:
  // An item on display in a bar of 320 x 44.
  std::shared_ptr<ZENavigationItem> shown() {
    auto item = std::make_shared<ZENavigationItem>();
    auto display = item->displayViewcheckItemsWithBack({}, nullptr, 320, 44);
    bar_->addSubview(display);
    item->positionDisplayContent(0);
    return item;
  }
  ui::ViewRef bar_ = ui::View::make(gfx::Rect(0, 0, 320, 44));
  // Text is measured with fixed metrics while this scope lives, so the expected frames do not
  // depend on installed fonts.
  gfx::TextMeasurer::Scope fixed_{std::make_shared<gfx::FixedMetricsTextMeasurer>()};
};

TEST_F(ZENavigationItemTest, TitleIsCentredOrNarrowedBetweenTheSideViews) {
  auto item = shown();
  item->setTitle("短");
  auto* label = item->titleLabel().get();
  auto f = label->frame();
  EXPECT_DOUBLE_EQ(f.x() + f.width() / 2, 160);  // centred on the whole bar

  item->setLeftBarViewItem(ui::View::make(gfx::Rect(0, 0, 100, 30)));
  item->setRightBarViewItem(ui::View::make(gfx::Rect(0, 0, 60, 30)));
  // Sixty letters are too wide for the gap, so the label gets 320 - 24 - 100 - 60 = 136 points
  // from x = 112 to 248. The side views sit 7 points from the edges, which leaves 5 points on
  // either side of the title.
  item->setTitle(std::string(60, 'x'));
  f = label->frame();
  EXPECT_EQ(f.width(), 320 - 24 - 100 - 60);  // narrowed to the space between
  EXPECT_EQ(f.x(), 100 + 12);
  EXPECT_EQ(item->leftBarViewItem()->frame().x(), 7);
  EXPECT_EQ(item->rightBarViewItem()->frame().x(), 320 - 60 - 7);

  int layouts = item->layoutCount();
  item->setTitle(std::string(60, 'x'));
  item->setRightBarViewItem(item->rightBarViewItem());
  EXPECT_EQ(item->layoutCount(), layouts);  // nothing changed, nothing laid out
}

TEST_F(ZENavigationItemTest, ButtonWidthsAndBackButtonRules) {
  struct Case {
    const char* title;
    double right, left;
  };
  // The width is not proportional to the text: "Done!" gets the same 44 and 54 as the
  // two-character title.
  for (const auto& c :
       {Case{"发表评论", 74, 54}, Case{"发送中", 63, 64}, Case{"完成", 44, 54}, Case{"Done!", 44, 54}}) {
    ZENavigationItem item;
    item.setRightBarButton(c.title, nullptr, false);
    item.setLeftBarButton(c.title, nullptr, false);
    EXPECT_EQ(item.rightBarViewItem()->frame().width(), c.right) << c.title;
    EXPECT_EQ(item.leftBarViewItem()->frame().width(), c.left) << c.title;
  }

  auto stack = makeStack();
  stack->pushWidget(nullptr, "B", false);
  stack->pushWidget(top(*stack).get(), "C", false);
  auto item = top(*stack)->navigationItem();
  auto back = item->backBarButton();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->superview(), item->displayView().get());
  auto custom = ui::View::make(gfx::Rect(0, 0, 40, 40));
  item->setLeftBarViewItem(custom);
  EXPECT_EQ(back->superview(), nullptr);  // replaced
  // Clearing the custom view must restore the back button, or the user would have no way back.
  item->setLeftBarViewItem(nullptr);
  EXPECT_EQ(back->superview(), item->displayView().get());  // back again
  item->setHidesBackView(true);
  EXPECT_EQ(back->superview(), nullptr);

  // A memory warning keeps the display view of an item on screen.
  item->memoryWarning();
  EXPECT_NE(item->displayView(), nullptr);
}

TEST_F(ZENavigationItemTest, SmallBasesKeepTheirLook) {
  auto nav = std::make_shared<ZA3NavigationController>(std::make_shared<ui::ViewController>());
  EXPECT_TRUE(nav->prefersStatusBarHidden());
  EXPECT_EQ(nav->titleLabel().font().pointSize(), 18);
  auto button = UIButton_Stretchable::buttonWithFrame({0, 0, 60, 30}, "no_such_picture.png", "", 19, 19);
  EXPECT_TRUE(button->backgroundImage(ui::kStateNormal).isNull());
}

}  // namespace
}  // namespace frame_test
