// The read-only record screen and the check-in frame, reached by their ids.

#include "DetailPageFixture.h"
#include "detail/ZACheckInFinalController.h"
#include "detail/ZARecordFinalController.h"
#include "frame/ZENavigationItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

using namespace detail_page_test;

TEST_F(DetailPageTest, RecordScreenListsTheForwardsOfTheForwardedRecord) {
  // The record carries two ids: its own rid 502 and the forwarded original's rid 400 in sub_info.
  // Comments load for 502 and forwards for 400, which the two listDataId checks tell apart.
  auto page = open<ZARecordFinalController>(
      "ZARecordFinalController",
      json(R"({"ntype":1018,"rid":"502","fuid":"10002","fname":"张伟","cnum":100,"tnum":4,
               "intro":[{"t":1,"c":"转了"}],"sub_info":{"rid":"400","intro":[{"t":1,"c":"原文"}]}})")
          .json());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->navigationItem()->title(), "张伟的转发");
  auto& header = *page->headerController();
  // A cnum of 100 is shown as 99+, while a tnum of 4 is shown as it is.
  EXPECT_EQ(header.commentLabel()->text(), "评论  99+");
  EXPECT_EQ(header.forwardLabel()->text(), "转发  4");
  EXPECT_EQ(page->listCategory(), ZACommonFinalController::kCommentCategory);
  EXPECT_EQ(page->listDataId(), 502);
  // The visitors fill the strip; the header grows by it.
  ASSERT_TRUE(waitUi([&] { return header.visitorListController()->visitorCount() > 0; }));
  EXPECT_EQ(page->tableView()->contentInset().top, header.view()->frame().height());

  // Comments are already the current list, so this click leaves type 0 in place.
  header.commentClicked();
  EXPECT_EQ(page->currentListType(), 0);
  header.forwardClicked();
  // The clock is manual, so time has to be moved on before the cursor's place is checked.
  advance(0.35);
  EXPECT_EQ(page->listCategory(), ZACommonFinalController::kRecordForwardCategory);
  EXPECT_EQ(page->listDataId(), 400);
  EXPECT_EQ(header.cursorImage()->frame().x(), ZACommonFinalHeaderController::kForwardCursorX);
  EXPECT_EQ(header.forwardLabel()->textColor(), gfx::Color::hex(0x333333));
}

TEST_F(DetailPageTest, CheckInFrameShowsTheSampleListAndKeepsItsPlace) {
  auto page = open<ZACheckInFinalController>("ZACheckInFinalController", json(R"({"ntype":1192})").json());
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->list());
  EXPECT_EQ(page->savedOffset(), ZACheckInFinalController::kUnsaved);
  page->tableView()->setContentOffset({0, 40});
  // Pushing another widget over the page makes it save the offset, 40 here, and let go of its
  // list. Until then savedOffset holds kUnsaved.
  ASSERT_TRUE(stack_->pushWidget(page.get(), "ZAProfileViewController", {}, false));
  advance(0.35);
  EXPECT_EQ(page->savedOffset(), 40);
  EXPECT_FALSE(page->list());
}

}  // namespace
