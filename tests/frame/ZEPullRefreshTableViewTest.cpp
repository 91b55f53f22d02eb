/*
 * Drives the pull-to-refresh table with programmatic starts, single drags and a stepped touch,
 * then reads the header state, inset, offset and the calls its owner received. The clock is moved
 * by hand, so a test must advance it after a release or a finished refresh before it reads the
 * settled position. A refresh stays on until refreshFinished, which is why the tests call it
 * between pulls. Two short tests at the end cover the table cell and the avatar view.
 */
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "frame/ZEHeaderIconView.h"
#include "frame/ZEPullRefreshTableView.h"
#include "frame/ZETableViewCell.h"
#include "layout/ZEModel2UI.h"
#include "platform/base/Paths.h"
#include "platform/ui/Window.h"
#include "support/TempDir.h"

namespace frame_test {
namespace {

using Header = ui::PullRefreshHeaderView;

// Acts as both delegate and data source and writes down the calls in order, so a test can compare
// the whole sequence.
struct Owner : ZEPullRefreshTableViewDelegate, ui::TableViewDataSource {
  std::vector<std::string> calls;
  // Stays true throughout, so the pull test shows that needRefresh arrives even when the owner
  // says it is already loading.
  bool loading = true;
  int numberOfRows(ui::TableView&, int) override { return 30; }
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath) override {
    return std::make_shared<ui::TableViewCell>();
  }
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { calls.push_back("needRefresh"); }
  std::optional<bool> tableViewDataSourceIsLoading(ZEPullRefreshTableView&) override { return loading; }
  void scrollViewDidScroll(ui::ScrollView&) override {
    // One drag may report many scrolls; a run of them is kept as a single entry, so the expected
    // lists do not depend on the number of steps.
    if (calls.empty() || calls.back() != "scroll") calls.push_back("scroll");
  }
  void scrollViewDidEndDragging(ui::ScrollView&, bool) override { calls.push_back("endDrag"); }
  void didSelectRow(ui::TableView&, ui::IndexPath p) override {
    calls.push_back("select " + std::to_string(p.row));
  }
};

class ZEPullRefreshTableViewTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::Paths::setDataDirOverride(home_.path());
    table_->setDataSource(&owner_);
    table_->setDelegate(&owner_);
    table_->reloadData();
  }
  void TearDown() override {
    // The table was given plain pointers to owner_, so they are cleared while owner_ is still
    // alive.
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
    base::Paths::setDataDirOverride({});
    FrameTest::TearDown();
  }
  Header& header() { return table_->refreshHeaderView(); }

  testing_support::TempDir home_;
  Owner owner_;
  std::shared_ptr<ZEPullRefreshTableView> table_ =
      std::make_shared<ZEPullRefreshTableView>(gfx::Rect(0, 0, 320, 400));
};

TEST_F(ZEPullRefreshTableViewTest, StartRefreshOpensTheHeaderOnlyWhenAskedAndNotWhilePulled) {
  struct Case {
    const char* name;
    Header::State before;
    bool show;
    double inset, offset;
    Header::State after;
  } cases[] = {
      {"normal, shown", Header::kNormal, true, 80, -80, Header::kLoading},
      {"normal, not shown", Header::kNormal, false, 0, 0, Header::kLoading},
      {"pulled, not shown", Header::kPulling, false, 33, -33, Header::kPulling},
      {"pulled, shown", Header::kPulling, true, 33, -33, Header::kLoading},
  };
  for (const auto& c : cases) {
    // Ends the refresh of the previous case; otherwise startRefresh would be ignored as a repeated
    // start.
    table_->refreshFinished();
    advance(0.3);
    // 33 differs from both 0 and 80, so the result tells whether startRefresh wrote the inset and
    // offset or left them alone. An idle header ends at 80 or 0, a pulled one keeps 33.
    table_->setContentInset({33, 0, 0, 0});
    table_->setContentOffset({0, -33});
    header().setState(c.before);
    table_->startRefresh(c.show);
    EXPECT_TRUE(table_->refreshing()) << c.name;
    EXPECT_EQ(table_->contentInset().top, c.inset) << c.name;
    EXPECT_EQ(table_->contentOffset().y, c.offset) << c.name;
    EXPECT_EQ(header().state(), c.after) << c.name;
    // While refreshing, another start changes nothing, even with the header idle.
    header().setState(Header::kNormal);
    table_->startRefresh(true);
    EXPECT_EQ(header().state(), Header::kNormal) << c.name;
  }
  table_->refreshFinished();
  EXPECT_FALSE(table_->refreshing());
  EXPECT_EQ(table_->contentInset().top, 0);
}

TEST_F(ZEPullRefreshTableViewTest, PullsReachTheOwnerWhateverItSaysAndEveryOtherCallPassesThrough) {
  table_->dragBy({0, 200});
  // The owner is asked to refresh before it hears that the drag ended.
  EXPECT_EQ(owner_.calls, (std::vector<std::string>{"scroll", "needRefresh", "endDrag"}));
  EXPECT_EQ(header().state(), Header::kLoading);
  // Only the beginning is compared, because the time that follows changes with the clock.
  EXPECT_EQ(header().lastUpdatedText().substr(0, std::string("上次刷新时间: 今天 ").size()),
            "上次刷新时间: 今天 ");
  table_->refreshFinished();
  advance(0.3);

  // A hidden header hears nothing; the owner still does.
  owner_.calls.clear();
  table_->setTableHeaderHidden(true);
  table_->dragBy({0, 200});
  EXPECT_EQ(owner_.calls, (std::vector<std::string>{"scroll", "endDrag"}));
  EXPECT_EQ(header().state(), Header::kNormal);
  advance(0.3);

  owner_.calls.clear();
  // The call goes through the delegate the table itself uses, so it reaches the owner only if that
  // delegate forwards it.
  table_->tableDelegate()->didSelectRow(*table_, {0, 5});
  EXPECT_EQ(owner_.calls, std::vector<std::string>{"select 5"});
}

TEST_F(ZEPullRefreshTableViewTest, AFinishedRefreshClosesTheHeaderWithTheRowsBackAtTheTop) {
  // Pulled in many small steps, as a mouse drags: the pull still passes the threshold.
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->setHidden(false);
  window->addSubview(table_);
  auto touch = window->beginTouch({160, 20});
  // Fifty moves of 4 points add up to 200, the same distance as the single drag in the test above.
  for (int y = 24; y <= 220; y += 4) window->moveTouch(touch, {160, double(y)});
  window->endTouch(touch);
  ASSERT_EQ(header().state(), Header::kLoading);
  advance(0.3);
  EXPECT_EQ(table_->contentOffset().y, -80);
  table_->refreshFinished();
  advance(0.3);
  EXPECT_EQ(table_->contentInset().top, 0);
  EXPECT_EQ(table_->contentOffset().y, 0);
  EXPECT_EQ(header().statusText(), "下拉刷新");

  // Rows scrolled into meanwhile stay where the user put them.
  table_->startRefresh(true);
  // Stands for a user who scrolls down during the refresh; closing the header must not pull the
  // offset from 300 back to 0.
  table_->setContentOffset({0, 300});
  table_->refreshFinished();
  advance(0.3);
  EXPECT_EQ(table_->contentOffset().y, 300);
  // The window is local to this test while table_ lives on until TearDown, so they are parted
  // here.
  table_->removeFromSuperview();
}

TEST(ZETableViewCellTest, CellInfoGivesTheViewItsTapInfoFrameAndElements) {
  ZETableViewCell cell;
  auto elements = base::Array::make();
  cell.setCellInfo(ZEModel2UI::cellInfo({320, 44}, elements, base::Value("tap")));
  EXPECT_EQ(cell.uniview().frame(), gfx::Rect(0, 0, 320, 44));
  EXPECT_EQ(cell.uniview().elements(), elements);
  EXPECT_EQ(cell.uniview().univiewInfo(), base::Value("tap"));
  // The same cell gets a second info without a frame, as happens when cells are reused. The frame
  // must become empty instead of keeping 320 x 44.
  cell.setCellInfo(base::Dictionary::make({{"elements", elements}}));
  EXPECT_EQ(cell.uniview().frame(), gfx::Rect());
}

TEST(ZEHeaderIconViewTest, TheAvatarFillsTheViewUnderItsOverlayAndFlipsInFromTheLeft) {
  ZEHeaderIconView icon({0, 0, 40, 40});
  EXPECT_EQ(icon.headerIcon().frame(), gfx::Rect(0, 0, 40, 40));
  // The last subview is drawn on top, so this puts the overlay above the avatar.
  EXPECT_EQ(icon.subviews().back().get(), &icon.overlapView());
  EXPECT_EQ(icon.headerIcon().imageAnimationType(), 2);
  EXPECT_FALSE(icon.headerIcon().adjustsImageWhenHighlighted());
  // With no URL given, the button shows the image passed along, recognised by its width of 2
  // pixels.
  icon.setImageWithURL(std::monostate{}, gfx::Image::create(2, 2));
  EXPECT_EQ(icon.headerIcon().image(ui::kStateNormal).pixelWidth(), 2);
}

}  // namespace
}  // namespace frame_test
