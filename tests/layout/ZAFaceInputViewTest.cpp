#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/LayoutResources.h"
#include "layout/ZAFaceInputView.h"
#include "layout/ZAUtils_Emotional.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace {

std::shared_ptr<ZAUtils_Emotional> faces(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("f" + std::to_string(i));
  return std::make_shared<ZAUtils_Emotional>(std::move(names));
}

class Keys : public ZAFaceInputViewDelegate {
 public:
  void faceInputViewFaceSelect(ZAFaceInputView&, const std::string& name) override { heard.push_back(name); }
  void faceInputViewBackWord(ZAFaceInputView&, const ZAFaceInputSubViewItem* key) override {
    heard.push_back(key ? "delete key" : "delete");
  }
  void faceInputViewReturnEntered(ZAFaceInputView&, const ZAFaceInputSubViewItem* key) override {
    heard.push_back(key ? "return key" : "return");
  }
  std::vector<std::string> heard;
};

class ZAFaceInputViewTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ZAUtils_Emotional::setSharedInstance(nullptr);
    base::RunLoop::current().runUntilIdle();
    ui::Application::shared().reset();
  }
  std::shared_ptr<ZAFaceInputView> keyboard(int faceCount, int style) {
    ZAUtils_Emotional::setSharedInstance(faces(faceCount));
    return std::make_shared<ZAFaceInputView>(gfx::Rect(0, 264, 320, 216), keys_, style);
  }
  // The function keys as "position:command".
  static std::vector<std::string> functionKeys(const ZAFaceInputSubView& grid) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < grid.keys().size(); ++i)
      if (grid.keys()[i]->itemtype == ZAFaceInputSubViewItem::kFunction)
        out.push_back(std::to_string(i) + ":" + grid.keys()[i]->command);
    return out;
  }

  testing_support::ScopedManualClock clock_;
  std::shared_ptr<Keys> keys_ = std::make_shared<Keys>();
};

TEST_F(ZAFaceInputViewTest, FullPagesEndWithTheirFunctionKeysAndPagesCountFacesOnly) {
  struct Case {
    int faces, style;
    std::size_t keys;
    int pages;
    std::vector<std::string> functions;
  } cases[] = {
      {100, 1, 103, 4, {"31:delete", "63:delete", "95:delete"}},
      {64, 1, 65, 3, {"31:delete"}},
      {31, 1, 31, 1, {}},
      {31, 2, 31, 1, {}},
      {32, 0, 32, 2, {}},
      {40, 7, 0, 2, {}},
      // Four keys inserted: 99 keys need four pages, the grid keeps three.
      {95, 2, 99, 3, {"30:return", "31:delete", "62:return", "63:delete"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.faces) + " faces, style " + std::to_string(c.style));
    auto view = keyboard(c.faces, c.style);
    ZAFaceInputSubView& grid = view->faceInputSubView();
    EXPECT_EQ(grid.keys().size(), c.keys);
    EXPECT_EQ(grid.pages(), c.pages);
    EXPECT_EQ(functionKeys(grid), c.functions);
    EXPECT_EQ(grid.frame().width(), 320.0 * c.pages);
    EXPECT_EQ(view->pageControl().numberOfPages(), c.pages);
    EXPECT_EQ(view->scrollViewFace().maxContentOffset().x, 320.0 * (c.pages - 1));
  }
  auto last = keyboard(100, 1);
  EXPECT_EQ(last->faceInputSubView().keys()[96]->command, "f93");
  EXPECT_EQ(last->faceInputSubView().keys()[102]->command, "f99");
}

TEST_F(ZAFaceInputViewTest, ATouchEndingInACellExecutesItsKey) {
  auto view = keyboard(95, 2);
  ZAFaceInputSubView& grid = view->faceInputSubView();
  struct Case {
    gfx::Point point;
    int index;
  } cases[] = {
      {{5, 0}, 0},       // above y 6 still counts as the first row
      {{45, 50}, 9},     // second row, second column
      {{319, 165}, 31},  // last cell of the first page
      {{330, 10}, 32},   // second page
      {{10, 166}, -1},   // below the fourth row
      {{680, 130}, 89},  // third page, fourth row
      {{930, 130}, 95},  // the last cell of the grid: no touch reaches the keys after it
      {{10, -50}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(grid.keyIndexAt(c.point), c.index) << c.point.x << "," << c.point.y;
  EXPECT_EQ(grid.keys()[95]->command, "f91");
  EXPECT_EQ(keyboard(40, 1)->faceInputSubView().keyIndexAt({530, 50}), -1);  // empty cell of the last page

  view = keyboard(40, 2);
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->addSubview(view);
  window->tap({45, 264 + 50});   // face 9
  window->tap({45, 264 + 200});  // the custom button does not cover this: nothing in the dot band
  window->tap({286, 264 + 191});
  view->onClickCustomDeleteButton();
  EXPECT_EQ(keys_->heard, (std::vector<std::string>{"f9", "return", "delete"}));

  keys_->heard.clear();
  view = keyboard(70, 2);
  window->addSubview(view);
  window->tap({260, 264 + 140});  // position 30: return
  window->tap({300, 264 + 140});  // position 31: delete
  EXPECT_EQ(keys_->heard, (std::vector<std::string>{"return key", "delete key"}));
}

TEST_F(ZAFaceInputViewTest, PageDotsFollowTheScrollingAndScrollWhenTapped) {
  auto view = keyboard(100, 1);
  auto& scroll = view->scrollViewFace();
  scroll.dragBy({-200, 0});  // past half a page: snaps to the second
  clock_->advance(1.0);
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(scroll.contentOffset().x, 320);
  EXPECT_EQ(view->pageControl().currentPage(), 1);

  view->pageControl().setCurrentPage(3);
  view->changePage();
  clock_->advance(1.0);
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(scroll.contentOffset().x, 960);
  view->reset();  // the position stays, the dots start again
  EXPECT_EQ(scroll.contentOffset().x, 960);
  EXPECT_EQ(view->pageControl().currentPage(), 0);
}

}  // namespace

namespace {

// How far apart two colours are, summed over the channels.
double distance(gfx::Color a, gfx::Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The shipped faces each have a picture of their own, and the keyboard shows each
// face's picture in its key: where a picture is opaque, its key's pixels are the
// picture's, and they differ from every other face's picture.
TEST_F(ZAFaceInputViewTest, EveryKeyShowsItsOwnFacesPicture) {
  ZAUtils_Emotional::setSharedInstance(
      std::make_shared<ZAUtils_Emotional>(base::Paths::resourcesDir() / "emotions_cn.plist"));
  auto& table = *ZAUtils_Emotional::sharedInstance();
  ASSERT_GE(table.numberOfFace(), 32u);
  std::vector<gfx::Image> pictures;
  for (std::size_t i = 0; i < table.numberOfFace(); ++i) {
    pictures.push_back(LayoutResources::image("emotions_" + std::to_string(i) + "@2x.png"));
    ASSERT_FALSE(pictures.back().isNull()) << i;
  }
  // Mean distance over the pixels where `picture` is opaque, with `at` giving the
  // other colour at a picture pixel.
  auto meanDistance = [](const gfx::Image& picture, const std::function<gfx::Color(int, int)>& at) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < picture.pixelHeight(); ++y)
      for (int x = 0; x < picture.pixelWidth(); ++x)
        if (gfx::Color c = picture.colorAt(x, y); c.a > 0.99) {
          sum += distance(c, at(x, y));
          ++n;
        }
    return n ? sum / n : 3.0;
  };
  // Faces share their round shape: they differ in their features.
  auto differing = [](const gfx::Image& a, const gfx::Image& b) {
    int n = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
      for (int x = 0; x < a.pixelWidth(); ++x) {
        gfx::Color p = a.colorAt(x, y), q = b.colorAt(x, y);
        if (distance(p, q) + std::abs(p.a - q.a) > 0.5) ++n;
      }
    return n;
  };
  for (std::size_t i = 0; i < pictures.size(); ++i)
    for (std::size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_GT(differing(pictures[i], pictures[j]), 40) << "faces " << i << " and " << j << " look alike";

  auto panel = std::make_shared<ZAFaceInputView>(gfx::Rect(0, 264, 320, 216), keys_, 1);
  gfx::Image shown = ui::Renderer::renderToImage(*panel, 2);
  const auto& keys = panel->faceInputSubView().keys();
  for (std::size_t k = 0; k < ZAFaceInputSubView::kKeysPerPage; ++k) {
    if (keys[k]->itemtype != ZAFaceInputSubViewItem::kFace) continue;
    std::size_t face = k;  // the first page holds faces 0 to 30, then its delete key
    const gfx::Image& picture = pictures[face];
    // The picture is 23 points in a 40-point cell, centred and cut to whole points.
    int left = 2 * (40 * static_cast<int>(k % 8) + 8), top = 2 * (40 * static_cast<int>(k / 8) + 8);
    EXPECT_LT(meanDistance(picture, [&](int x, int y) { return shown.colorAt(left + x, top + y); }), 0.05)
        << "key " << k << " does not show " << *table.faceStringForIndex(face);
  }
}

}  // namespace
