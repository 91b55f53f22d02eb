// The square panel, the topic pages, the latest topics and the debate against the
// sandbox: what each shows, where its taps lead and what it asks for.

#include "SquareFixture.h"
#include "core/MyUserInfo.h"
#include "frame/ZATextureBGView.h"
#include "sandbox/TopicRoutes.h"
#include "square/TopicFeedViewController.h"
#include "square/ZAHotTopicsViewController.h"
#include "square/ZALatestTopicData.h"
#include "square/ZAPKActivityController.h"
#include "square/ZAPKRecordCell.h"
#include "square/ZASearchTopicData.h"
#include "square/ZASquareViewController.h"
#include "square/ZATopicFinalViewController.h"
#include "square/ZATopicInfoData.h"

namespace {

using namespace square_test;

class SquareScreensTest : public SquareFixture {
 protected:
  // The base SetUp has to run first: it installs registry rows of its own, which would otherwise
  // overwrite the ones set here. It also pushes the Root screen that the tests open their pages
  // on.
  void SetUp() override {
    SquareFixture::SetUp();
    auto rows = base::Array::make();
    auto row = [&](const char* id, const char* cls) {
      rows->push(base::Value(base::Dictionary::make({{"uuid", id}, {"class", cls}})));
    };
    row("Root", "SquarePlaceholder");
    for (const char* id : {"ZATopicFinalViewController", "ZAHotForwardRecordsViewController",
                           "ZAHotTopicsViewController", "ZAPKActivityController"})
      row(id, id);
    // These can be opened from the screens under test, but only the fact that they open matters,
    // so they stay placeholders.
    for (const char* id : {"ZADetailViewController", "ZAProfileViewController", "ZAWebViewController"})
      row(id, "SquarePlaceholder");
    ZENavigationController::setRegistryRows(rows);
  }
  static base::Value topic(const std::string& title) {
    return base::Value(base::Dictionary::make({{"UINVIEW_TOPIC_TITLE", title}}));
  }
  // Looks up the data object by its category. It is the one the screens' requests fill, so a test
  // can read what a page stored without going through the page. Callers cast it without a check
  // and must name the matching type.
  std::shared_ptr<ZEBaseData> category(const char* name) {
    return ZEDataManager::sharedInstance().getZEDataForCategory(name);
  }
};

// ---- Square panel ----

TEST_F(SquareScreensTest, PanelGridRowsAndWhatEachButtonOpens) {
  auto square = std::make_shared<ZASquareViewController>();
  // The result is dropped on purpose: asking for the view loads it, and the buttons read below
  // exist only after that.
  square->view();
  ASSERT_EQ(square->buttonArray()->count(), 7u);
  EXPECT_EQ(square->menuScrollView()->tag(), ZASquareViewController::kMenuTag);
  std::vector<gfx::Point> origins;
  // The menu may hold other subviews too, so only the buttons are collected. They keep their
  // order, which makes origins[n] the place of button n.
  for (const auto& v : square->menuScrollView()->subviews())
    if (std::dynamic_pointer_cast<ZASquareButton>(v)) origins.push_back(v->frame().origin);
  ASSERT_EQ(origins.size(), 7u);
  EXPECT_EQ(origins[0], (gfx::Point{71, 25}));
  EXPECT_EQ(origins[2], (gfx::Point{231, 25}));
  // Three buttons to a row: indexes 0 to 2 are at y 25, index 3 starts the second row at 140 and
  // index 6 stands alone in the third at 255, so the rows are 115 apart.
  EXPECT_EQ(origins[3], (gfx::Point{71, 140}));  // a 480-point screen
  EXPECT_EQ(origins[6], (gfx::Point{71, 255}));
  // On a 568-point screen the rows are closer: 245 - 135 = 110 apart, against 115 on the 480-point
  // one.
  EXPECT_EQ(ZASquareViewController::rowTop(2, 568), 245);
  EXPECT_EQ(ZASquareViewController::rowTop(1, 568), 135);

  struct Tap {
    int tag;
    // The last push as TestShell writes it: the screen's id, then a space and its data as JSON if
    // there is any. Empty means that nothing was pushed, as for tag 7, which is one past the last
    // button.
    std::string opened;
    std::vector<std::string> logged;
  };
  const Tap taps[] = {
      {0, R"(ZAConnectionListViewController)", {}},
      {1, R"(ZAHotForwardRecordsViewController {"UINVIEW_TOPIC_TITLE":"#手机桔瓦发语音#"})", {"record"}},
      {2, R"(ZAHotTopicsViewController)", {"topic"}},
      {3, R"(ZAEnjoyLifeViewController)", {}},
      {4,
       R"(ZATopicFinalViewController {"UINVIEW_TOPIC_TITLE":"#手机桔瓦发语音#","topicFinalViewDisplayTitle":"桔瓦好声音"})",
       {"voice"}},
      {5, R"(ZAPhotoViewController)", {"picture"}},
      {6, R"(ZARecommendAppViewController)", {"recommend"}},
      {7, "", {}},
  };
  for (const auto& t : taps) {
    // Pushes and log are emptied before each tap, so a row sees only what its own tap did. The new
    // log service has to be started again, as in the fixture.
    shell_->coverPushes.clear();
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    square->squareButtonPressed(t.tag);
    EXPECT_EQ(shell_->coverPushes.empty() ? "" : shell_->coverPushes.back(), t.opened) << t.tag;
    EXPECT_EQ(logged("126"), t.logged) << t.tag;
  }
  // The last tap of the loop was tag 7 on a fresh log, so no "100" entry is left over. Tag 5 then
  // writes "photo" under "100", besides the "picture" under "126" checked in the loop.
  EXPECT_EQ(logged("100"), std::vector<std::string>{});
  square->squareButtonPressed(5);
  EXPECT_EQ(logged("100"), std::vector<std::string>{"photo"});
}

// ---- Topic page ----

TEST_F(SquareScreensTest, TopicPageHeaderTitleAndTheJoinSheet) {
  auto page = open<ZATopicFinalViewController>("ZATopicFinalViewController", topic("#读书&分享#"));
  ASSERT_TRUE(page && answered());
  // The navigation title drops the "#" marks, while the header label and the stored topic keep
  // them.
  EXPECT_EQ(page->navigationItem()->title(), "读书&分享");
  ASSERT_TRUE(page->tableHeaderView());
  EXPECT_EQ(page->tableView()->tableHeaderView(), page->tableHeaderView());
  EXPECT_EQ(labelIn(*page->tableHeaderView()), "#读书&分享#");
  EXPECT_EQ(std::static_pointer_cast<ZASearchTopicData>(category(ZASearchTopicData::kCategory))
                ->storedTopic(kDemoUid),
            "#读书&分享#");
  render("topic-page");
  // On this page the refresh button brings up the sheet with the two ways to join the topic.
  page->refreshButtonPressed();
  ASSERT_TRUE(page->joinSheet());
  EXPECT_EQ(page->joinSheet()->buttonTitleAtIndex(0), "写记录参与话题");
  EXPECT_EQ(page->joinSheet()->buttonTitleAtIndex(1), "发语音参与话题");
  // Closes the sheet by its cancel button, so neither way to join is started and the sheet isn't
  // left open when the test ends.
  page->joinSheet()->dismissWithClickedButtonIndex(page->joinSheet()->cancelButtonIndex(), false);
}

TEST_F(SquareScreensTest, TopicHeaderRules) {
  // The topic itself doesn't matter here: the header is rebuilt below from information made up by
  // the test.
  auto page = open<ZATopicFinalViewController>("ZATopicFinalViewController", topic("#x#"));
  ASSERT_TRUE(page && answered());
  auto info = [](const char* title, const char* detail) {
    return ZEJson::jsonWithObject(
        base::Value(base::Dictionary::make({{"title", title}, {"detail", detail}})));
  };
  // One line of text between two line breaks is enough for a header, which takes the full width of
  // 320.
  page->buildTableHeader(info("#a#", "\n一行说明\n"));
  ASSERT_TRUE(page->tableView()->tableHeaderView());
  gfx::Rect header = page->tableHeaderView()->frame();
  EXPECT_EQ(header.width(), 320);
  // The first round starts with the header from above still in the table, so an empty detail has
  // to take the old header off, not merely skip building a new one. A detail with HTML in it gets
  // no header either.
  for (const char* detail : {"", "<a href=x>html</a>"}) {
    page->buildTableHeader(info("#a#", detail));
    EXPECT_FALSE(page->tableView()->tableHeaderView()) << detail;
  }
  // The text up to and including the second "#" is cut off. Text without a "#" comes back whole,
  // and if there is only an opening "#", just that mark is dropped.
  EXPECT_EQ(ZATopicFinalViewController::textAfterTopic("#话题#我的记录"), "我的记录");
  EXPECT_EQ(ZATopicFinalViewController::textAfterTopic("没有话题"), "没有话题");
  EXPECT_EQ(ZATopicFinalViewController::textAfterTopic("#只有开头"), "只有开头");
}

TEST_F(SquareScreensTest, ShortTitlesAskForNoHeaderAndTheDisplayTitleWins) {
  // "##" has no word between its marks, which leaves the title empty and the page without a
  // header. The feed is still asked for, as the stored topic below shows.
  auto page = open<ZATopicFinalViewController>("ZATopicFinalViewController", topic("##"));
  ASSERT_TRUE(page && answered());
  EXPECT_EQ(page->navigationItem()->title(), "");
  EXPECT_FALSE(page->tableView()->tableHeaderView());
  EXPECT_EQ(std::static_pointer_cast<ZASearchTopicData>(category(ZASearchTopicData::kCategory))
                ->storedTopic(kDemoUid),
            "##");
  stack_->popWidget(stack_->currentWidget().get(), false);
  settle();
  auto voice = open<ZATopicFinalViewController>(
      "ZATopicFinalViewController",
      base::Value(base::Dictionary::make(
          {{"UINVIEW_TOPIC_TITLE", "#手机桔瓦发语音#"}, {"topicFinalViewDisplayTitle", "桔瓦好声音"}})));
  ASSERT_TRUE(voice && answered());
  // Without the display title this would read "手机桔瓦发语音", the topic without its marks.
  EXPECT_EQ(voice->navigationItem()->title(), "桔瓦好声音");
}

TEST_F(SquareScreensTest, AnotherTopicsListIsClearedBeforeThePageShows) {
  auto feed = std::static_pointer_cast<ZASearchTopicData>(category(ZASearchTopicData::kCategory));
  auto a = open<ZATopicFinalViewController>("ZATopicFinalViewController", topic("#周末去哪儿#"));
  ASSERT_TRUE(a && answered());
  // The list must hold something at this point, or finding it empty later would prove nothing.
  ASSERT_GT(a->feedItems().count(), 0u);
  stack_->popWidget(stack_->currentWidget().get(), false);
  settle();
  // B's page has A's list in store until it shows: it finds none.
  ASSERT_EQ(feed->storedTopic(kDemoUid), "#周末去哪儿#");
  // Pushed directly, without waiting for answers, so that the next line sees the store as the page
  // found it on showing. The zero there comes from the clearing and not from a new answer.
  stack_->pushWidget(stack_->currentWidget().get(), "ZATopicFinalViewController", topic("#老照片#"), false);
  EXPECT_EQ(feed->objectListCountForID(kDemoUid), 0);
  ASSERT_TRUE(answered());
  EXPECT_EQ(feed->storedTopic(kDemoUid), "#老照片#");
  // The same topic again keeps its list.
  std::int32_t held = feed->objectListCountForID(kDemoUid);
  stack_->popWidget(stack_->currentWidget().get(), false);
  settle();
  // Again the count is read before the new answer is handled: an unchanged count means the page
  // kept the list it found, since the stored topic was its own.
  stack_->pushWidget(stack_->currentWidget().get(), "ZATopicFinalViewController", topic("#老照片#"), false);
  EXPECT_EQ(feed->objectListCountForID(kDemoUid), held);
  ASSERT_TRUE(answered());
}

TEST_F(SquareScreensTest, ATopicPageBackOnTopShowsItsOwnTopicAgainOverTheTexture) {
  auto feed = std::static_pointer_cast<ZASearchTopicData>(category(ZASearchTopicData::kCategory));
  const std::string mine = "#周末去哪儿#";
  auto a = open<ZATopicFinalViewController>("ZATopicFinalViewController", topic(mine));
  ASSERT_TRUE(a && answered());
  // The textured page behind the rows, as the home feed has it.
  auto* texture = dynamic_cast<ZATextureBGView*>(a->tableView()->superview()->subviews().front().get());
  // The first subview lies behind its siblings. The table in front of the texture needs a clear
  // background, or it would hide it.
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->foregroundView(), a->tableView());
  EXPECT_EQ(a->tableView()->backgroundColor(), gfx::Color::clear());
  // Deeper down, another topic's page fills the shared list; then the user comes back.
  stack_->pushWidget(a.get(), "ZATopicFinalViewController", topic("#手机桔瓦发语音#"), false);
  ASSERT_TRUE(answered());
  ASSERT_EQ(feed->storedTopic(kDemoUid), "#手机桔瓦发语音#");
  // The page below shows again. It finds another topic in the store, so it asks for its own anew,
  // and answered() waits for that before the list is read.
  stack_->popWidget(stack_->currentWidget().get(), false);
  ASSERT_TRUE(answered());
  EXPECT_EQ(a->navigationItem()->title(), "周末去哪儿");
  EXPECT_EQ(feed->storedTopic(kDemoUid), mine);
  ZEJson shown = a->feedItems();
  ASSERT_GT(shown.count(), 0u);
  // A record's intro is a list of pieces with their text under "c". They are joined first, as the
  // topic may not stand in the first piece; then each record must name this page's topic, so none
  // of the other page's records is left.
  for (std::size_t i = 0; i < shown.count(); ++i) {
    std::string text;
    ZEJson intro = shown.getJsonForIndex(static_cast<int>(i)).getJsonForKey("intro");
    for (std::size_t k = 0; k < intro.count(); ++k)
      text += intro.getJsonForIndex(static_cast<int>(k)).getStringForKey("c");
    EXPECT_NE(text.find(mine), std::string::npos) << text;
  }
  // The table has to follow the refilled list as well, with one row for each record.
  EXPECT_EQ(a->tableView()->numberOfRows(0), static_cast<int>(shown.count()));
}

TEST_F(SquareScreensTest, HotForwardsAreAFeedWithoutHeader) {
  // The page is handled as a TopicFeedViewController, which is enough for the title, the table and
  // the items read here.
  auto page = open<TopicFeedViewController>("ZAHotForwardRecordsViewController", topic("#手机桔瓦发语音#"));
  ASSERT_TRUE(page && answered());
  EXPECT_EQ(page->navigationItem()->title(), "热言热语");
  EXPECT_FALSE(page->navigationItem()->rightBarViewItem());
  EXPECT_FALSE(page->tableView()->tableHeaderView());
  EXPECT_GT(page->feedItems().count(), 0u);
  // Hot forwards are kept under a category of their own, apart from the topic page's list. The
  // cast relies on their data class being a kind of ZASearchTopicData.
  EXPECT_EQ(std::static_pointer_cast<ZASearchTopicData>(category(ZAHotForwardRecordsData::kCategory))
                ->storedTopic(kDemoUid),
            "#手机桔瓦发语音#");
  render("hot-forwards");
}

// ---- Latest topics ----

TEST_F(SquareScreensTest, LatestTopicsPageByScrollingAndKeepAskingPastTheEnd) {
  auto list = open<ZAHotTopicsViewController>("ZAHotTopicsViewController");
  ASSERT_TRUE(list && answered());
  auto& table = list->topicsTableView();
  EXPECT_EQ(list->navigationItem()->title(), "热门话题");
  ASSERT_EQ(table.numberOfRows(0), 21);  // 20 topics and the get-more row
  auto cell = std::dynamic_pointer_cast<ZAHotTopicCell>(list->cellForRow(table, {0, 0}));
  ASSERT_TRUE(cell);
  // The cell puts the "#" marks around the word; the sandbox's list holds it without them.
  EXPECT_EQ(cell->topicTitleLabel()->text(), "#" + sandbox::TopicRoutes::topicWords()[0] + "#");
  EXPECT_EQ(cell->topicTitleLabel()->frame(), (gfx::Rect{8, 0, 304, 44}));
  render("latest-topics");

  // Moves the table to its end and then calls the scroll handler by hand, since no finger drags
  // it. The first layout brings the content height up to date, and max() keeps the offset at 0
  // when the rows are shorter than the table.
  auto scrollToEnd = [&] {
    table.layoutIfNeeded();
    table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.frame().height())});
    table.layoutIfNeeded();
    list->scrollViewDidEndDecelerating(table);
  };
  auto topics = std::static_pointer_cast<ZALatestTopicData>(category(ZALatestTopicData::kCategory));
  // A short page and an empty one: the server may still have more, so the get-more
  // row stays and the next scroll asks from the count held again.
  for (int round = 0; round < 2; ++round) {
    scrollToEnd();
    // A request must be under way right after the scroll. In the second round this is what shows
    // that the list still asks, because the row count stays the same.
    EXPECT_FALSE(idle()) << round;
    ASSERT_TRUE(answered());
    // Round 0 adds 10 topics to the 20 held; round 1 asks from 30 and gets none. Both end with 30
    // topics and the get-more row, which makes 31.
    EXPECT_EQ(table.numberOfRows(0), 31) << round;
    EXPECT_EQ(topics->topicList(kDemoUid).count(), 30u);
  }

  // A tap hands the topic page the word with its marks, in the form the cell shows it.
  list->didSelectRow(table, {0, 6});
  settle();
  EXPECT_EQ(top(), "ZATopicFinalViewController");
  EXPECT_EQ(topData(), R"({"UINVIEW_TOPIC_TITLE":"#读书&分享#"})");
}

// ---- Debate ----

TEST_F(SquareScreensTest, DebateBarWidths) {
  struct Case {
    long long red, blue;
    double width;
  };
  // Red's share of a 156-point track: 3 to 1 gives 156 * 3 / 4 = 117. With no votes on either side
  // the bar is split in half, 78, instead of dividing by zero. A negative count works as zero:
  // left as it is, -4 against 2 would give 156 * -4 / -2 = 312, twice the track.
  for (const Case& c :
       {Case{0, 0, 78}, Case{12, 0, 156}, Case{0, 12, 0}, Case{5, 5, 78}, Case{3, 1, 117}, Case{-4, 2, 0}}) {
    double w = ZAPKActivityController::redWidth(c.red, c.blue);
    EXPECT_DOUBLE_EQ(w, c.width) << c.red << "/" << c.blue;
    // Blue gets what red leaves of the track, so red must not be wider than the track itself.
    EXPECT_GE(ZAPKActivityController::kTrackWidth - w, 0);
  }
}

TEST_F(SquareScreensTest, OpinionsMixByTheCoinAndKeepEachCampsOrder) {
  auto items = [](std::initializer_list<const char*> names) {
    std::vector<base::Value> out;
    for (const char* n : names) out.push_back(base::Value(n));
    return out;
  };
  // Stands in for the random coin with a fixed row of numbers and returns the resulting order as
  // one string. The count i starts at 0 for each call, and the numbers repeat when they run out,
  // so {1} means 1 for each draw. The list must not be empty, because its size is the divisor.
  auto mixed = [&](std::vector<std::uint32_t> coins, const std::vector<base::Value>& red,
                   const std::vector<base::Value>& blue) {
    std::size_t i = 0;
    std::string order;
    for (const auto& v :
         ZAPKActivityController::mixOpinions(red, blue, [&] { return coins[i++ % coins.size()]; }))
      order += v.stringValue();
    return order;
  };
  auto red = items({"r1", "r2"}), blue = items({"b1"});
  // An odd number takes the next blue opinion and an even one the next red. After b1 the blue side
  // is used up, so r1 and r2 follow whatever the coin says.
  EXPECT_EQ(mixed({1}, red, blue), "b1r1r2");
  // 0 takes r1, 1 takes b1, and what is left of red comes last.
  EXPECT_EQ(mixed({0, 1}, red, blue), "r1b1r2");
  EXPECT_EQ(mixed({0}, red, blue), "r1r2b1");
  EXPECT_EQ(mixed({2, 3}, red, blue), "r1b1r2");  // only the lowest bit counts
  // With one camp empty the coin has no say: 1 asks for blue, but the red ones still come out in
  // order.
  EXPECT_EQ(mixed({1}, red, {}), "r1r2");
  EXPECT_EQ(mixed({0}, {}, items({"b1", "b2"})), "b1b2");
}

TEST_F(SquareScreensTest, DebateScreenShowsEachOpinionOnceAndTheBar) {
  ASSERT_TRUE(stack_->pushWidget(
      stack_->currentWidget().get(), "ZAPKActivityController",
      base::Value(base::Dictionary::make({{"topicid", "301"}, {"topic", "红蓝大战"}})), false));
  auto pk = std::dynamic_pointer_cast<ZAPKActivityController>(stack_->currentWidget());
  ASSERT_TRUE(pk);
  pk->setCoin([] { return 0u; });  // red first, set before the answers come
  ASSERT_TRUE(answered());
  EXPECT_EQ(pk->topicname(), "#红蓝大战#");
  EXPECT_EQ(pk->pkTitleLabel()->text(), "红蓝大战");  // the word as the server gives it
  EXPECT_EQ(pk->redNumberLabel()->text(), "12");
  EXPECT_EQ(pk->blueNumberLabel()->text(), "0");
  // Red has 12 votes and blue none, so red fills the whole 156-point track and blue's width is 0.
  EXPECT_EQ(pk->redSupportImageview()->frame(), (gfx::Rect{82, 215, 156, 20}));
  EXPECT_EQ(pk->blueSupportImageview()->frame().width(), 0);
  // The sandbox gives three red opinions and two blue ones for this topic.
  ASSERT_EQ(pk->recordRandomArray().size(), 5u);
  EXPECT_EQ(pk->pkTableView()->numberOfRows(0), 5);
  // With the coin fixed at 0 the reds take rows 0 to 2 and the blues rows 3 and 4, so the last row
  // is a blue one, with pktype "1".
  auto cell = pk->cellForRow(*pk->pkTableView(), {0, 4});
  auto bubble =
      std::dynamic_pointer_cast<ZAPKRecordCell>(cell->contentView().viewWithTag(ZAPKRecordCell::kTag)->ref());
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->pktype(), "1");
  EXPECT_TRUE(bubble->redImageview()->isHidden());
  EXPECT_FALSE(bubble->blueImageview()->isHidden());
  // A blue bubble sits on the right: it ends 10 points short of the avatar, which stands at the
  // edge of the 320-point screen.
  EXPECT_NEAR(bubble->contentButton()->frame().maxX(), 320 - ZAPKRecordCell::kAvatarSide - 10, 0.01);
  render("debate");
  // Showing it again lists each opinion once.
  stack_->pushWidget(pk.get(), "ZADetailViewController", base::Value(), false);
  settle();
  stack_->popWidget(stack_->currentWidget().get(), false);
  ASSERT_TRUE(answered());
  EXPECT_EQ(pk->recordRandomArray().size(), 5u);
}

TEST_F(SquareScreensTest, AVoteOpensTheComposerOnceAndOnlyTheServersRefusalSaysSo) {
  auto pk = open<ZAPKActivityController>(
      "ZAPKActivityController",
      base::Value(base::Dictionary::make({{"topicid", "301"}, {"topic", "红蓝大战"}})));
  ASSERT_TRUE(pk && answered());
  pk->supportRedClick();
  // The composer is checked only after the server's answer, because it is the accepted vote that
  // opens it.
  ASSERT_TRUE(answered());
  EXPECT_FALSE(pk->topicview()->isHidden());
  EXPECT_EQ(pk->titleLabel()->text(), "支持红方观点");
  EXPECT_NE(pk->contentTextView()->text().find("红方"), std::string::npos);
  render("debate-composer");
  pk->closeMessage();
  EXPECT_TRUE(pk->topicview()->isHidden());
  // The same user now votes for the other side of the same topic. One vote per user is the rule,
  // so the server refuses it, the composer stays closed and the overlay says why.
  pk->supportBlueClick();
  ASSERT_TRUE(answered());
  EXPECT_TRUE(pk->topicview()->isHidden());
  EXPECT_EQ(overlayText(), ZAPKActivityController::kAlreadyVoted);
  // Lets the first message pass before the next one is read from the same overlay.
  settle(1.5);
  // Another failure is no refusal.
  server_->setFaults({0, 1, 0, 1});
  // This user has already voted, so without the fault the answer would be the same refusal. The
  // request fails in another way, and the page must show the general failure message and not claim
  // that a vote was cast.
  pk->supportBlueClick();
  ASSERT_TRUE(answered());
  EXPECT_EQ(overlayText(), ZAPKActivityController::kVoteFailed);
  // Back to a server without faults, so that requests after this point are answered normally.
  server_->setFaults({});
}

}  // namespace
