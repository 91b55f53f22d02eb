/*
 * Drives a pull-to-refresh header through a scroll view and checks when it triggers, how it moves
 * the insets and offset, and what its texts say. Drags go to the scroll view, whose delegate
 * passes each scroll and each end of drag on to the header along with a banner height and resting
 * insets. The header then reports to an owner that counts triggers and says whether it is already
 * loading. Springs and other timed work move on only when the fixture advances its manual clock
 * and then drains the run loop.
 */
#include <gtest/gtest.h>

#include "platform/base/Date.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/ScrollView.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace ui {
namespace {

struct Owner : PullRefreshHeaderDelegate {
  int triggers = 0;
  bool loading = false;
  void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) override { ++triggers; }
  bool pullRefreshHeaderIsLoading(PullRefreshHeaderView&) override { return loading; }
};

// Feeds the header the way a list does, with a banner of `top` points above the rows.
struct Feeder : ScrollViewDelegate {
  // Not owned. It must be set before the scroll view reports to this delegate, since both
  // callbacks use it unchecked.
  PullRefreshHeaderView* header = nullptr;
  double top = 0;
  gfx::EdgeInsets resting;
  void scrollViewDidScroll(ScrollView& view) override { header->scrollViewDidScroll(view, top, resting); }
  void scrollViewDidEndDragging(ScrollView& view, bool) override {
    header->scrollViewDidEndDragging(view, top, resting);
  }
};

class PullRefreshHeaderViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Paths::setDataDirOverride(dir_.path());
    header_->setDelegate(&owner_);
    feeder_.header = header_.get();
    scroll_->setContentSize({320, 2000});
    scroll_->setDelegate(&feeder_);
    scroll_->addSubview(header_);
  }
  // Drains leftover work while the views, delegates and manual clock still exist.
  void TearDown() override { base::RunLoop::current().runUntilIdle(); }
  void advance(double s) {
    // The clock moves first, so that work due by the new time is run by the loop.
    clock_->advance(s);
    base::RunLoop::current().runUntilIdle();
  }

  testing_support::TempDir dir_;
  testing_support::ScopedManualClock clock_;
  Owner owner_;
  Feeder feeder_;
  // The views are declared after the delegates whose addresses they are given, so the fixture lets
  // go of them first.
  std::shared_ptr<ScrollView> scroll_ = std::make_shared<ScrollView>(gfx::Rect(0, 0, 320, 400));
  std::shared_ptr<PullRefreshHeaderView> header_ =
      std::make_shared<PullRefreshHeaderView>(gfx::Rect(0, -400, 320, 400));
};

TEST_F(PullRefreshHeaderViewTest, APullPastTheThresholdRefreshesAndHoldsTheContentOpenUntilFinished) {
  EXPECT_EQ(header_->statusText(), "下拉刷新");
  // A drag follows the finger at half speed past the edge: 150 points of finger is 75 of pull.
  scroll_->dragBy({0, 150});
  // 75 is short of the 80 point threshold, so letting go only springs the list back.
  EXPECT_EQ(owner_.triggers, 0);
  EXPECT_EQ(header_->state(), PullRefreshHeaderView::kNormal);
  // Lets the spring back finish, so the next drag starts from rest at 0.
  advance(0.3);

  // 170 points of finger is 85 of pull, 5 past the threshold.
  scroll_->dragBy({0, 170});
  EXPECT_EQ(owner_.triggers, 1);
  EXPECT_EQ(header_->state(), PullRefreshHeaderView::kLoading);
  EXPECT_EQ(header_->statusText(), "正在获取新内容");
  EXPECT_TRUE(header_->spinner().isAnimating());
  advance(0.3);
  EXPECT_EQ(scroll_->contentOffset().y, -80);  // springs back to the open header, not to 0

  // Loading: the inset follows the content, at most the threshold.
  scroll_->setContentOffset({0, 30});
  // The inset is the negated offset held between 0 and 80: an offset of 30 gives 0, and -200 gives
  // 80.
  EXPECT_EQ(scroll_->contentInset().top, 0);
  scroll_->setContentOffset({0, -200});
  EXPECT_EQ(scroll_->contentInset().top, 80);

  header_->scrollViewDataSourceDidFinishedLoading(*scroll_);
  EXPECT_EQ(header_->state(), PullRefreshHeaderView::kNormal);
  EXPECT_EQ(scroll_->contentInset().top, 0);
  EXPECT_EQ(scroll_->contentOffset().y, 0);
  EXPECT_FALSE(header_->spinner().isAnimating());

  // While the owner loads, a release past the threshold starts nothing.
  owner_.loading = true;
  // 150 of pull would be far enough, so only the owner's answer holds the refresh back.
  scroll_->dragBy({0, 300});
  EXPECT_EQ(owner_.triggers, 1);
  EXPECT_EQ(header_->state(), PullRefreshHeaderView::kNormal);
}

TEST_F(PullRefreshHeaderViewTest, ABannerAboveTheRowsMovesTheThresholdAndStaysInTheRestingInsets) {
  feeder_.top = 70;
  feeder_.resting = {70, 0, 0, 0};
  // The list rests below the banner: an inset of 70 makes -70 its top offset.
  scroll_->setContentInset(feeder_.resting);
  scroll_->setContentOffset({0, -70});
  scroll_->dragBy({0, 170});  // 85 of pull: -155, only 5 past the moved threshold
  EXPECT_EQ(owner_.triggers, 1);
  // 70 of resting inset plus 80 for the open header.
  EXPECT_EQ(scroll_->contentInset().top, 150);

  header_->scrollViewDataSourceDidFinishedLoading(*scroll_, feeder_.resting);
  EXPECT_EQ(scroll_->contentInset().top, 70);
  EXPECT_EQ(scroll_->contentOffset().y, -70);

  // Needs no drag: it triggers the owner and opens the list to -(70 + 80) by itself.
  header_->forceRefresh(*scroll_, 70, feeder_.resting);
  EXPECT_EQ(owner_.triggers, 2);
  EXPECT_EQ(scroll_->contentOffset().y, -150);
  EXPECT_EQ(scroll_->contentInset().top, 150);
}

TEST_F(PullRefreshHeaderViewTest, DateLineNamesTheLastThreeDaysOfTheSameMonth) {
  // The device zone is shared by the whole process, so it is fixed here for the expected hours and
  // reset at the end.
  base::TimeZone::setDevice(*base::TimeZone::byId("Asia/Shanghai"));
  auto at = [](int y, int mo, int d, int h, int mi) {
    // Seconds are fixed at 5, hence the ":05" in the full dates; the lines that name a day leave
    // seconds out.
    return base::Date::fromComponents(y, mo, d, h, mi, 5, base::TimeZone::device())->secondsSince1970();
  };
  double now = at(2013, 6, 3, 9, 0);
  struct Case {
    double date;
    const char* line;
  } cases[] = {
      {at(2013, 6, 3, 8, 7), "上次刷新时间: 今天 08:07"},
      {at(2013, 6, 2, 23, 59), "上次刷新时间: 昨天 23:59"},
      {at(2013, 6, 1, 0, 0), "上次刷新时间: 前天 00:00"},
      {at(2013, 5, 31, 12, 30), "上次刷新时间: 2013/05/31 12:30:05"},  // yesterday, but last month
      {at(2013, 5, 3, 8, 7), "上次刷新时间: 2013/05/03 08:07:05"},
      {at(2012, 6, 3, 8, 7), "上次刷新时间: 2012/06/03 08:07:05"},
  };
  // Calendar days count, not elapsed hours: June 1 at 00:00 is 57 hours before now and still gets
  // the name for two days ago.
  for (const auto& c : cases) EXPECT_EQ(PullRefreshHeaderView::lastUpdatedLine(c.date, now), c.line);
  EXPECT_EQ(PullRefreshHeaderView::lastUpdatedLine(std::nullopt, now), "");
  base::TimeZone::resetDevice();
}

}  // namespace
}  // namespace ui
