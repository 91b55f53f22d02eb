// The home feed screen with the likes and topic lookups of the item-detail feature:
// the like shown at once, sent once and counted once, and put back when it fails;
// a topic banner's lookup.

#include "../feed/FeedScreenFixture.h"

namespace {

using namespace feed_screen_test;

TEST_F(FeedScreenTest, ALikeShowsOnceAndCountsOnceAtTheServer) {
  int record = rowOf(1018);
  ASSERT_GE(record, 0);
  ZEJson item = feedList().getJsonForIndex(record);
  int before = item.getIntForKey("upnum");
  ZECell& cell = showRow(record);
  auto* button = dynamic_cast<ZAUgcLikeButton*>(cell.uniview().viewWithTag(ZAFeedModel2UI::kLikeButtonTag));
  ASSERT_TRUE(button);
  base::Value touch = button->param();
  EXPECT_FALSE(feed_->touchUpUniview(cell.uniview(), touch, {}));
  EXPECT_FALSE(feed_->touchUpUniview(cell.uniview(), touch, {}));  // already liked: nothing sent
  EXPECT_TRUE(button->liked());
  EXPECT_EQ(button->actionNumber(), before + 1);
  EXPECT_EQ(item.getIntForKey("zan"), 1);
  EXPECT_EQ(item.getIntForKey("upnum"), before + 1);
  std::string rid = item.getStringForKey("rid");
  ASSERT_TRUE(waitUi([&] { return server_->database().likeCount("praise", "1018", rid) == 1; }));
  ASSERT_TRUE(waitUi(engineIdle));
  // The feed's own patch is not repeated when the answer comes.
  EXPECT_EQ(item.getIntForKey("upnum"), before + 1);
}

TEST_F(FeedScreenTest, AFailedLikeIsPutBack) {
  // A record not liked yet.
  int photo = -1;
  ZEJson list = feedList();
  for (int i = 0; i < static_cast<int>(list.count()) && photo < 0; ++i)
    if (list.getJsonForIndex(i).getIntForKey("ntype") == 1018 &&
        list.getJsonForIndex(i).getIntForKey("zan") == 0)
      photo = i;
  ASSERT_GE(photo, 0);
  ZEJson item = feedList().getJsonForIndex(photo);
  int before = item.getIntForKey("upnum");
  base::Value zanBefore = item.getObjectForKey("zan");
  ZECell& cell = showRow(photo);
  auto* button = dynamic_cast<ZAUgcLikeButton*>(cell.uniview().viewWithTag(ZAFeedModel2UI::kLikeButtonTag));
  ASSERT_TRUE(button);
  // An id the server refuses: the like fails.
  base::Value touch = button->param().deepCopy();
  touch.dictionaryValue()->get("touch_info").dictionaryValue()->set("objectid", "x");
  feed_->touchUpUniview(cell.uniview(), touch, {});
  EXPECT_TRUE(button->liked());
  EXPECT_EQ(item.getIntForKey("upnum"), before + 1);
  ASSERT_TRUE(waitUi([&] { return item.getIntForKey("upnum") == before; }));
  EXPECT_EQ(item.getObjectForKey("zan"), zanBefore);
  // Redrawn from the item: the button is free again.
  auto* again =
      dynamic_cast<ZAUgcLikeButton*>(showRow(photo).uniview().viewWithTag(ZAFeedModel2UI::kLikeButtonTag));
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->liked());
  EXPECT_EQ(again->actionNumber(), before);
}

TEST_F(FeedScreenTest, ATopicBannerLooksTheTopicUpAndOpensItsPage) {
  ASSERT_TRUE(waitUi([&] { return ZADynamicBannerManager::sharedInstance().count() == 4; }));
  // The sandbox's second banner: the topic "#周末去哪儿#".
  feed_->zaDynamicBannerViewHaveClickedIndex(*feed_->bannerView(), 1);
  ASSERT_TRUE(waitUi([&] { return stack_->currentWidget() != feed_; }));
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getStringForKey("UINVIEW_TOPIC_TITLE"), "#周末去哪儿#");
  EXPECT_EQ(logged(117).back(), "click");
  back();
}

}  // namespace
