// The home feed screen against the sandbox: row and element taps, the comment and
// forward input parameters, the keyboard following, the banner strip.

#include "FeedScreenFixture.h"

namespace {

using namespace feed_screen_test;

TEST_F(FeedScreenTest, RowTapsOpenTheScreenOfTheItemsKind) {
  struct Case {
    const char* item;
    const char* opens;  // nullptr: nothing
  };
  // For ntype 0, 88 and 1242 the ntype alone does not decide: ntypename picks the screen, or none.
  // With 1242, for example, 6 opens the common final screen and 2 opens nothing.
  const Case cases[] = {
      {R"({"ntype":0,"ntypename":"addfriend"})", "ZABecomeFriendsFinalController"},
      {R"({"ntype":0,"ntypename":"recommandfriend"})", "ZARecommendFriendsFinalController"},
      {R"({"ntype":0,"ntypename":"birthdaynotice"})", "ZARecommendBirthdayFinalController"},
      {R"({"ntype":0,"ntypename":"updatelogo"})", nullptr},
      {R"({"ntype":2,"id":77,"fuid":5,"fname":"李娜"})", "ZADetailViewController"},
      {R"({"ntype":88,"ntypename":"addgroup"})", "ZATeamAddGroupViewController"},
      {R"({"ntype":88,"fuid":5,"fname":"李娜","topic_id":9,"glist":[{"gid":3}]})",
       "ZATeamRepasteViewController"},
      {R"({"ntype":1018,"rid":1})", "ZACommonFinalController"},
      {R"({"ntype":1192,"id":1})", "ZACommonFinalController"},
      {R"({"ntype":1088,"id":1})", "ZARepasteListController"},
      {R"({"ntype":1242,"ntypename":6})", "ZACommonFinalController"},
      {R"({"ntype":1242,"ntypename":2})", nullptr},
      {R"({"ntype":1002})", nullptr},
  };
  for (const auto& c : cases) {
    // selectRow returns false whether or not a screen opened, so only the uuid on top tells the
    // cases apart.
    EXPECT_EQ(feed_->selectRow(json(c.item).json(), {}), std::optional<bool>(false)) << c.item;
    EXPECT_EQ(top(), c.opens ? c.opens : "DynamicViewController") << c.item;
    // Without this, a case that opens nothing would find the screen of the case before it still on
    // top.
    back();
  }
  feed_->selectRow(json(R"({"ntype":2,"id":77,"fuid":5,"fname":"李娜"})").json(), {});
  // The title is built from the item's fname plus a fixed ending, and the numeric id 77 is read
  // back as the string "77".
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getStringForKey("diaryTitle"), "李娜的日记");
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getStringForKey("diaryId"), "77");
  back();
  feed_->selectRow(json(R"({"ntype":88,"fuid":5,"fname":"李娜","topic_id":9,"glist":[{"gid":3}]})").json(),
                   {});
  // The group comes from the first entry of "glist", not from the topic's own id 9.
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getStringForKey("gid"), "3");
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getStringForKey("title"), "李娜的发言");
  back();
}

// The item says the album holds 9 pictures, but the page must get a list of just the tapped one.
// Writing that short list into the shared album store would replace what an album screen reads
// from there, hence the last check.
TEST_F(FeedScreenTest, APhotoRowOpensItsOwnOnePhotoListAndLeavesTheAlbumAlone) {
  auto albums = ZEDataManager::sharedInstance().getZEDataForCategory("ZAAlbumPhotoListData");
  feed_->selectRow(json(R"({"ntype":1,"fuid":5,"fname":"王芳","zan":1,
      "imglist":[{"albumid":70,"albumtitle":"旅行","pid":12,"pos":3,"picnum":9,"large":"http://x/l.png"}]})")
                       .json(),
                   {});
  ASSERT_EQ(top(), "ZAPhotoFinalController");
  ZEJson page = ZEJson::jsonWithObject(topData());
  ZEJson photo = page.getJsonForKey("photos").getJsonForIndex(0);
  EXPECT_EQ(page.getJsonForKey("photos").count(), 1u);
  // "pos" counts from one and "index" from zero, so pos 3 becomes 2. The page's own index below is
  // 0 because it points into the one-entry list.
  EXPECT_EQ(photo.getIntForKey("index"), 2);
  EXPECT_EQ(photo.getStringForKey("albumname"), "旅行");
  EXPECT_EQ(photo.getStringForKey("nHD"), "http://x/l.png");
  EXPECT_EQ(photo.getIntForKey("isFakeData"), 1);
  EXPECT_EQ(page.getIntForKey("index"), 0);
  // No album list was written in the photos' store.
  if (albums) {
    // Looked up under 70, the albumid of the tapped picture; a count of 0 means that nothing was
    // stored for it.
    EXPECT_EQ(albums->getZEJsonObjectForID(70).count(), 0u);
  }
  back();
}

TEST_F(FeedScreenTest, CommentAndForwardFillTheInputFromTheItem) {
  // The recorder exists only if the feed has already asked the registry for its comment input
  // during SetUp.
  ASSERT_TRUE(RecordingInput::last);
  auto& input = *RecordingInput::last;
  int record = rowOf(1018);
  ASSERT_GE(record, 0);
  ZEJson item = feedList().getJsonForIndex(record);
  // Taps an element of the record's row. The info is JSON text, so the row number is spliced in
  // below: row 4 gives {"index":4}.
  auto tap = [&](int code, const std::string& info) {
    return feed_->touchUpUniview(
        showRow(record).uniview(),
        base::Dictionary::make({{"touch_type", code}, {"touch_info", json(info).json()}}), {});
  };
  EXPECT_FALSE(tap(15, R"({"index":)" + std::to_string(record) + "}"));
  // Touch code 15 starts a comment, which the input knows as action 1; code 16 further down starts
  // a forward, action 3.
  EXPECT_EQ(input.action, 1);
  EXPECT_EQ(input.starts, 1);
  ZEJson params = ZEJson::jsonWithObject(base::Value(input.params));
  EXPECT_EQ(params.getIntForKey("kInputComment_Int_AppId"), 1018);
  // A record's object id is taken from its "rid".
  EXPECT_EQ(params.getStringForKey("kInputComment_Int64_ObjectId"), item.getStringForKey("rid"));
  EXPECT_EQ(params.getStringForKey("kInputComment_Str_Placeholder"),
            "评论" + item.getStringForKey("fname") + "的记录");
  EXPECT_EQ(feed_->activeIndex(), record);

  // A record forwarding another carries the forwarded words.
  EXPECT_FALSE(tap(16, R"({"index":)" + std::to_string(record) + R"(,"privacy":0})"));
  EXPECT_EQ(input.action, 3);
  // The forward handed the input a new set of parameters, so they have to be wrapped again before
  // reading.
  params = ZEJson::jsonWithObject(base::Value(input.params));
  // rfind with position 0 can match only at the very start, so a result of 0 means that the text
  // begins with this word.
  EXPECT_EQ(params.getStringForKey("kInputComment_Str_Placeholder").rfind("转发", 0), 0u);
  // Runs only if the first record in the feed is itself a forward; its source words then begin
  // with the separator and the fuid of the record's author.
  if (item.getObjectForKey("sub_info").isDictionary()) {
    EXPECT_EQ(params.getStringForKey("kInputComment_Str_SourceWords")
                  .rfind(" ‖ @" + item.getStringForKey("fuid"), 0),
              0u);
  }

  // A private item cannot be forwarded.
  int starts = input.starts;
  EXPECT_FALSE(tap(16, R"({"index":0,"privacy":1})"));
  // The tap returns false for an accepted forward as well, so the unchanged start count is what
  // proves the refusal.
  EXPECT_EQ(input.starts, starts);

  // A group topic: its group and only the face button.
  int group = rowOf(88);
  ASSERT_GE(group, 0);
  // The tap helper above is tied to the record's row, so this one is sent directly from the group
  // topic's row.
  feed_->touchUpUniview(showRow(group).uniview(),
                        base::Dictionary::make(
                            {{"touch_type", 15}, {"touch_info", base::Dictionary::make({{"index", group}})}}),
                        {});
  params = ZEJson::jsonWithObject(base::Value(input.params));
  EXPECT_EQ(
      params.getStringForKey("gid"),
      feedList().getJsonForIndex(group).getJsonForKey("glist").getJsonForIndex(0).getStringForKey("gid"));
  EXPECT_EQ(params.getStringForKey("removeAtButton"), "1");
}

TEST_F(FeedScreenTest, ElementTapsByTouchCode) {
  // Sends a touch code from row 0 with a ready-made value. Unlike the helper in the test above, it
  // takes no JSON text.
  auto tap = [&](int code, base::Value info) {
    return feed_->touchUpUniview(showRow(0).uniview(),
                                 base::Dictionary::make({{"touch_type", code}, {"touch_info", info}}), {});
  };
  // No back() follows, because this tap must not push a screen: the later checks that the feed is
  // on top again allow for one pop per group tap.
  EXPECT_TRUE(tap(1, base::Dictionary::make({{"UNIVIEW_USER_UID", 5}})));
  EXPECT_EQ(logged(103).back(), "clicklogo");
  EXPECT_TRUE(tap(31, base::Dictionary::make({{"gid", "3"}, {"name", "摄影小组"}})));
  EXPECT_EQ(top(), "ZATeamDetailViewController");
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getStringForKey("title"), "摄影小组");
  back();
  // A group tap may also name its group with the user keys; they fill the same gid as the "gid"
  // form above.
  EXPECT_TRUE(
      tap(31, base::Dictionary::make({{"UNIVIEW_USER_UID", "4"}, {"UNIVIEW_USER_NAME", "旅行小组"}})));
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getStringForKey("gid"), "4");
  back();
  // A group tap that names no group (a topic whose "glist" is empty) opens nothing.
  EXPECT_FALSE(tap(31, base::Dictionary::make()));
  EXPECT_EQ(top(), "DynamicViewController");
  // A picture tap whose picture cannot be found does nothing.
  EXPECT_FALSE(tap(10, base::Dictionary::make({{"kFeedImage_Tag_Key", 601}})));
  EXPECT_EQ(top(), "DynamicViewController");
  // Code 99 returns true even with an empty dictionary, while 31 and 10 returned false when their
  // target was missing.
  EXPECT_TRUE(tap(99, base::Dictionary::make()));
}

// The feed's input callbacks are called directly with bar frames, so no keyboard is needed. If the
// button's bottom is at 300, a bar at 300 leaves the table still, and one at 270 covers 30 points
// and moves the offset by 30.
TEST_F(FeedScreenTest, TheTableFollowsTheKeyboardAboveTheCommentButtonAndComesBack) {
  auto& table = *feed_->tableView();
  ZECell& cell = showRow(2);
  feed_->touchUpUniview(
      cell.uniview(),
      base::Dictionary::make({{"touch_type", 15}, {"touch_info", base::Dictionary::make({{"index", 2}})}}),
      {});
  // Read after showRow has scrolled, so the checks below measure only the movement that the bar
  // causes.
  double start = table.contentOffset().y;
  ui::View* button = cell.viewWithTag(ZAFeedModel2UI::kCommentButtonTag);
  ASSERT_TRUE(button);
  gfx::Rect b = button->convertRectTo(button->bounds(), nullptr);
  int bottom = static_cast<int>(b.y() + b.height());
  ui::View bar;
  // The bar's top below the button: no scroll.
  feed_->commentInputViewWillChangeFrame(bar, {0, static_cast<double>(bottom), 320, 44});
  // Gives a scroll time to finish; an offset read earlier could be a value on the way.
  advance(0.4);
  EXPECT_EQ(table.contentOffset().y, start);
  feed_->commentInputViewWillChangeFrame(bar, {0, static_cast<double>(bottom - 30), 320, 44});
  advance(0.4);
  EXPECT_EQ(table.contentOffset().y, start + 30);
  // Cancelling must undo the shift and return to the remembered offset, not to the top of the
  // table.
  feed_->commentInputViewCancel(bar);
  advance(0.4);
  EXPECT_EQ(table.contentOffset().y, start);
}

TEST_F(FeedScreenTest, TheBannerStripShowsTheSandboxBannersAndStaysClosedForTheDay) {
  ASSERT_TRUE(waitUi([&] { return feed_->tableView()->tableHeaderView() != nullptr; }));
  EXPECT_EQ(feed_->tableView()->tableHeaderView(), feed_->bannerView());
  // Six sent: one out of its window and one of an unknown kind are dropped.
  EXPECT_EQ(ZADynamicBannerManager::sharedInstance().count(), 4);
  EXPECT_EQ(feed_->bannerView()->count(), 4);
  feed_->zaDynamicBannerViewClosed(*feed_->bannerView());
  EXPECT_EQ(feed_->tableView()->tableHeaderView(), nullptr);
  // Closing leaves a file behind, and the refresh below then drops the banners that the server
  // sends.
  EXPECT_TRUE(std::filesystem::exists(ZADynamicBannerManager::blackFilePath()));
  // The next answer of the day keeps nothing.
  feed_->refreshDynamicBannerData();
  EXPECT_TRUE(waitUi([] { return ZADynamicBannerManager::sharedInstance().count() == 0; }));
  EXPECT_EQ(feed_->tableView()->tableHeaderView(), nullptr);
  // Left in place, the file would keep suppressing banners for whatever reads it next.
  std::filesystem::remove(ZADynamicBannerManager::blackFilePath());
}

TEST_F(FeedScreenTest, TheLaunchAdvertisementTapIsHandledOnce) {
  base::NotificationCenter::defaultCenter().post(
      "screenImageClick",
      base::Dictionary::make({{"action_type", "local"}, {"action_link", "#周末去哪儿#"}}));
  EXPECT_EQ(top(), "ZATopicFinalViewController");
  // The link's # marks mark it as a topic and stay part of the title that is passed on.
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getStringForKey("UINVIEW_TOPIC_TITLE"), "#周末去哪儿#");
  back();
  base::NotificationCenter::defaultCenter().post(
      "screenImageClick", base::Dictionary::make({{"action_type", "wap"}, {"action_link", "http://x/"}}));
  EXPECT_EQ(top(), "DynamicViewController");
  // Two blank-separated parts are not enough for a re-share; three open it.
  feed_->handleScreenClick(base::Dictionary::make({{"action_type", "local"}, {"action_link", "5 77"}}));
  EXPECT_EQ(top(), "DynamicViewController");
  feed_->handleScreenClick(base::Dictionary::make({{"action_type", "local"}, {"action_link", "5 77 周末"}}));
  EXPECT_EQ(top(), "ZADetailViewController");
  // The link is split at blanks, and its third part becomes the title of the re-share.
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getStringForKey("repasteTitle"), "周末");
  back();
}

}  // namespace
