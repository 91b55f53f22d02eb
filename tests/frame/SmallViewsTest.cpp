// The two-tab switcher, the settings row, the tiled views and the texture that
// follows another view.

#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "frame/ZA2TabView.h"
#include "frame/ZASttingTableViewCell.h"
#include "frame/ZATextureBGView.h"
#include "frame/ZETiledImageView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

class SmallViewsTest : public frame_test::FrameTest {};

struct TabDelegate : ZA2TabDelegate {
  void tabWillChangeTo(ZA2TabView& tab, int index, int from) override {
    calls.push_back({index, from, tab.currentTabIndex()});
  }
  std::vector<std::array<int, 3>> calls;  // new, old, current index seen
};

TEST_F(SmallViewsTest, TabViewKeepsItsSizeAndSelectsByTheHalfATouchEndsIn) {
  ZA2TabView tab({61, 0, 500, 10});
  EXPECT_EQ(tab.frame(), gfx::Rect(61, 0, 198, 44));
  tab.setFrame({5, 6, 7, 8});
  EXPECT_EQ(tab.frame(), gfx::Rect(5, 6, 198, 44));

  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 100));
  window->makeKeyAndVisible();
  auto view = std::make_shared<ZA2TabView>(gfx::Rect(0, 0, 0, 0));
  window->addSubview(view);
  TabDelegate delegate;
  view->setDelegate(&delegate);
  view->setTab(0, "好友");
  view->setTab(1, "关注");
  view->setTab(2, "无");
  EXPECT_EQ(view->tabTitle(1).text(), "关注");
  view->resetTabTo(0);
  EXPECT_TRUE(delegate.calls.empty());  // resetting tells nobody

  // A touch begins inside the view and ends at x, y (view coordinates).
  auto endAt = [&](gfx::Point p) {
    auto touch = window->beginTouch({50, 20});
    window->endTouch(touch, p);
  };
  struct Case {
    gfx::Point end;
    int selected;
  };
  const Case cases[] = {
      {{99, 20}, 0},   // the border between the halves
      {{199, 20}, 0},  // beyond the right edge
      {{150, 45}, 0},  // below the view
      {{50, 20}, 0},   // the selected tab: nothing
      {{150, 44}, 1},  // the bottom edge still counts
      {{98.5, 0}, 0},
  };
  for (const auto& c : cases) {
    endAt(c.end);
    EXPECT_EQ(view->currentTabIndex(), c.selected) << c.end.x << "," << c.end.y;
  }
  ASSERT_EQ(delegate.calls.size(), 2u);
  EXPECT_EQ(delegate.calls[0], (std::array<int, 3>{1, 0, 1}));  // the look switched first
  EXPECT_EQ(delegate.calls[1], (std::array<int, 3>{0, 1, 0}));
  view->changeTabTo(2);
  view->changeTabTo(0);
  EXPECT_EQ(delegate.calls.size(), 2u);
  // The pressed backgrounds never show, the selected title turns white.
  advance(1.1);
  EXPECT_EQ(view->tabImage(0).presentationAlpha(), 0);
  EXPECT_EQ(view->tabTitle(0).textColor(), gfx::Color::white());
  EXPECT_NE(view->tabTitle(1).textColor(), gfx::Color::white());
}

TEST_F(SmallViewsTest, SettingsRowTypesChooseTheirPicturesAndSeparator) {
  ZASttingTableViewCell cell("row");
  struct Case {
    int type;
    bool separator;
  };
  for (auto c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{5, false}}) {
    cell.setCellType(c.type);
    EXPECT_EQ(!cell.lineView().isHidden(), c.separator) << c.type;
  }
  // Type 5 looks like type 0.
  auto five = cell.bgImageView().image();
  cell.setCellType(0);
  EXPECT_EQ(cell.bgImageView().image().pixels(), five.pixels());
  cell.setCellType(1);
  EXPECT_NE(cell.bgImageView().image().pixels(), five.pixels());
  cell.setNeedsDisplayArrow(false);
  EXPECT_TRUE(cell.arrowImageView().isHidden());
}

TEST_F(SmallViewsTest, TextureTakesWholeStepsOfItsForegroundAndFollowsItsScrolling) {
  auto host = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 800));
  auto list = std::make_shared<ui::ScrollView>(gfx::Rect(10, 30, 300, 150));
  list->setContentSize({300, 5000});
  list->setBackgroundColor(gfx::Color::white());
  host->addSubview(list);
  auto texture = addBGTexture(list);
  EXPECT_EQ(list->backgroundColor(), gfx::Color::clear());
  ASSERT_EQ(texture->superview(), host.get());
  EXPECT_EQ(host->subviews().front(), texture);  // just below its foreground view
  EXPECT_EQ(texture->frame(), gfx::Rect(10, 30, 300, 400));
  for (auto [height, expected] : {std::pair{200.0, 400.0}, std::pair{201.0, 600.0}}) {
    list->setFrame({10, 30, 300, height});
    EXPECT_EQ(texture->frame().height(), expected) << height;
  }
  for (auto [offset, top] : {std::pair{450.0, -20.0}, std::pair{-30.0, -140.0}, std::pair{0.0, 30.0}}) {
    list->setContentOffset({0, offset});
    EXPECT_EQ(texture->frame().y(), top) << offset;
  }
  // Another foreground view: the first is no longer followed.
  auto other = std::make_shared<ui::View>(gfx::Rect(0, 500, 320, 50));
  host->addSubview(other);
  texture->setForegroundView(other);
  list->setFrame({10, 30, 300, 1000});
  EXPECT_EQ(texture->frame(), gfx::Rect(0, 500, 320, 400));
}

TEST_F(SmallViewsTest, ANewTextureFadesOverTheOld) {
  ZATextureBGView texture({0, 0, 100, 100});
  ASSERT_FALSE(texture.bgTextureImg().isNull());
  auto same = texture.bgTextureImg();
  texture.setBgTextureImg(same);
  EXPECT_TRUE(texture.subviews().empty());
  auto other = gfx::Image::create(8, 8);
  texture.setBgTextureImg(other);
  ASSERT_EQ(texture.subviews().size(), 1u);
  EXPECT_EQ(texture.image().pixels(), other.pixels());
  advance(0.8);
  EXPECT_TRUE(texture.subviews().empty());
}

TEST_F(SmallViewsTest, TiledViewsTileAtTheirOwnSize) {
  // 2 x 2 pixels at scale 1: red on the left column, clear on the right.
  std::vector<std::uint32_t> px = {0xFFFF0000, 0, 0xFFFF0000, 0};
  auto image = gfx::Image::fromPixels(2, 2, px);
  ZETiledImageView half(gfx::Rect(0, 0, 4, 4));
  half.setImage(image);
  // Tiles of 1 x 1 point: at scale 1 every column shows the tile's left part.
  auto drawn = ui::Renderer::renderToImage(half, 2);
  ASSERT_EQ(drawn.pixelWidth(), 8);
  auto at = [&](int x, int y) { return drawn.pixels()[y * drawn.pixelWidth() + x] >> 24; };
  EXPECT_GT(at(0, 0), 0u);
  EXPECT_EQ(at(1, 0), 0u);
  EXPECT_GT(at(2, 0), 0u);
  ZETiledImageView sized(image);
  EXPECT_EQ(sized.frame(), gfx::Rect(0, 0, 2, 2));
}

}  // namespace
