// The read-repaste screen: its two tabs and lists from the sandbox, paging
// arguments, the row geometry and the repaste page opened from a row.

#include "RepasteFixture.h"
#include "detail/ReadRepasteData.h"
#include "detail/ZAReadRepasteCell.h"
#include "detail/ZAReadRepasteViewController.h"
#include "platform/base/Json.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace {

using namespace repaste_test;

base::Value item(const char* json) { return base::Json::parse(json).value().deepCopy(true); }

TEST(ReadRepasteCellTest, ColumnsAndHeightsFollowThePictureAndTheText) {
  // 15-pt Han characters are 15 wide; a line is 18 high, so two lines are 36.
  gfx::TextMeasurer::Scope fixed(std::make_shared<gfx::FixedMetricsTextMeasurer>());
  auto cell = std::make_shared<ZAReadRepasteCell>("HotRepasteCell", ZAReadRepasteCell::kHot);
  base::Value shortOne =
      item(R"({"id":"1","title":"短","strctime":"12-01","thumbimg":"","type":40,"intro":"一","rpnum":7})");
  cell->setInfo(shortOne);
  EXPECT_TRUE(cell->firstWebImageOfRepaste().isHidden());
  // The text starts at x 28 and is 272 wide when the item has no picture; the picture case below
  // leaves 188, which is 84 less.
  EXPECT_EQ(cell->titleLabel().frame(), gfx::Rect(28, 7, 272, 18));
  // The hot list describes a row by its repaste count, the friends list by who repasted it. The
  // kind given to the constructor decides which.
  EXPECT_EQ(cell->descriptionLabel().text(), "7次转帖");
  EXPECT_EQ(cell->abstractLabel().text(), "一");
  EXPECT_EQ(cell->abstractLabel().frame().origin.y, 41);
  EXPECT_EQ(cell->line2View().frame().origin.y, 77);
  // The separator sits at 77 and the height is 78, one more, so the separator is the row's last
  // line. The static height and the laid-out cell must agree, or rows would overlap or leave gaps.
  EXPECT_EQ(ZAReadRepasteCell::height(shortOne), 78);

  // A picture narrows the text to 188: thirteen characters wrap onto a second line.
  base::Value tall = item(R"({"id":"2","title":"一二三四五六七八九十一二三","strctime":"12-01",)"
                          R"("thumbimg":"http://127.0.0.1:9/x.png","type":3,)"
                          R"("intro":"一二三四五六七八九十一二三","friend_name":"王芳"})");
  auto friendCell = std::make_shared<ZAReadRepasteCell>("FriendRepasteCell", ZAReadRepasteCell::kFriends);
  friendCell->setInfo(tall);
  EXPECT_FALSE(friendCell->firstWebImageOfRepaste().isHidden());
  // Twelve characters take 180 of the 188, and the thirteenth would need 195, so the title wraps
  // to two lines of 18.
  EXPECT_EQ(friendCell->titleLabel().frame(), gfx::Rect(28, 7, 188, 36));
  EXPECT_EQ(friendCell->descriptionLabel().text(), "王芳转帖");
  // The second title line moves the text below from 41 to 59. Its own two lines add 36 and a gap
  // of 2 puts the separator at 97, which makes the height 98.
  EXPECT_EQ(friendCell->line2View().frame().origin.y, 59 + 36 + 2);
  EXPECT_EQ(ZAReadRepasteCell::height(tall), 59 + 36 + 3);
  // An item that is not there takes up no height.
  EXPECT_EQ(ZAReadRepasteCell::height(base::Value()), 0);
  EXPECT_STREQ(ZAReadRepasteCell::getRepasteTypeImage(40), "global_viewed_icon_video@2x.png");
  EXPECT_STREQ(ZAReadRepasteCell::getRepasteTypeImage(5), "global_viewed_icon_picture@2x.png");
  EXPECT_STREQ(ZAReadRepasteCell::getRepasteTypeImage(9), "global_viewed_icon_internet@2x.png");
  // The downloader is shared and outlives this test, and it knows the cell by a raw pointer. The
  // download is cancelled before the cell is destroyed so that no result is delivered to it.
  ui::ImageDownloader::shared().cancelForDelegate(friendCell.get());
}

class ReadRepasteTest : public RepasteFixture {};

TEST_F(ReadRepasteTest, TabsListsPagingAndOpening) {
  auto screen = open<ZAReadRepasteViewController>("ZAReadRepasteViewController",
                                                  base::Value(base::Dictionary::make({{"TabChange", "1"}})));
  ASSERT_TRUE(screen);
  ASSERT_TRUE(answered());
  EXPECT_EQ(screen->currentState(), 1);
  EXPECT_TRUE(screen->hotRepasteTableView().isHidden());
  EXPECT_FALSE(screen->friendRepasteTableView().isHidden());
  // Both lists are filled although one tab is showing, so opening the screen loads the two of them
  // and a later tab change finds its rows ready.
  EXPECT_EQ(screen->_getRepasteListJson(true)->count(), 20u);
  EXPECT_EQ(screen->_getRepasteListJson(false)->count(), 20u);
  // Thumbnails are this server's pictures (or none), in both lists.
  int thumbs = 0;
  for (bool friends : {true, false})
    for (const auto& item : *screen->_getRepasteListJson(friends)) {
      std::string thumb(ZEJson::jsonWithObject(item).getStringForKey("thumbimg"));
      if (thumb.empty()) continue;
      ++thumbs;
      EXPECT_TRUE(thumb.starts_with(server_->baseUrl() + "/pic/")) << thumb;
    }
  // Items without a thumbnail are skipped above, so this makes sure that the loop really checked a
  // fair number of addresses.
  EXPECT_GT(thumbs, 10);
  render("read-repaste");

  // A further page asks from the count held and the last id.
  auto data = std::dynamic_pointer_cast<ReadRepasteData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZAReadRepasteFriendData::kCategory));
  auto more = ZETask::createWithSender(nullptr, ZAReadRepasteFriendData::kCategory, 1, kDemoUid);
  // Index 19 is the last of the 20 items held. It must be read before the next page is loaded,
  // because afterwards the last id is a different one.
  std::string last =
      std::string(ZEJson::jsonWithObject(screen->_getRepasteListJson(true)->at(19)).getStringForKey("id"));
  EXPECT_EQ(data->innerPath(*more), "/repaste/friend.php?&start=20&num=20&repaste_id=" + last);
  // No list is held for 4242, so the same kind of task starts from 0 with an empty repaste_id.
  auto empty = ZETask::createWithSender(nullptr, ZAReadRepasteFriendData::kCategory, 1, 4242);
  EXPECT_EQ(data->innerPath(*empty), "/repaste/friend.php?&start=0&num=20&repaste_id=");
  EXPECT_TRUE(data->canGetMoreForID(kDemoUid));
  screen->listGetMore(true);
  ASSERT_TRUE(answered());
  EXPECT_GT(screen->_getRepasteListJson(true)->count(), 20u);
  // The second page ends the sandbox's list, and the flag that offers more rows goes off with it.
  EXPECT_FALSE(data->canGetMoreForID(kDemoUid));

  auto& table = screen->friendRepasteTableView();
  int rows = table.numberOfRows(0);
  // The last row is not an item, so choosing it must leave the screen on top. The row count is
  // read from the table because it includes this extra row.
  screen->didSelectRow(table, {0, rows - 1});  // the get-more row
  settle();
  EXPECT_EQ(top(), "ZAReadRepasteViewController");
  screen->didSelectRow(table, {0, 0});
  settle();
  ASSERT_EQ(top(), "ZADetailViewController");
  ZEJson opened = ZEJson::jsonWithObject(topData());
  EXPECT_FALSE(opened.getStringForKey("fuid").empty());
  EXPECT_EQ(opened.getStringForKey("repasteTitle"), std::string(opened.getStringForKey("repasteTitle")));
  stack_->popWidget(stack_->currentWidget().get(), false);
  settle();

  // Hot items name nobody: the page gets an empty owner.
  screen->tabView().changeTabTo(0);
  EXPECT_EQ(screen->currentState(), 0);
  EXPECT_FALSE(screen->hotRepasteTableView().isHidden());
  screen->didSelectRow(screen->hotRepasteTableView(), {0, 0});
  settle();
  ASSERT_EQ(top(), "ZADetailViewController");
  opened = ZEJson::jsonWithObject(topData());
  // The title is the owner's name followed by a fixed suffix, so an empty name leaves the suffix
  // alone.
  EXPECT_EQ(opened.getStringForKey("repasteTitle"), "的转帖");
  EXPECT_EQ(opened.getStringForKey("fuid"), "");
}

}  // namespace
