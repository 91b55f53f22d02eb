// The collected posts over HTTP against the sandbox: the rows before and after the
// first answer, paging from what is held, a like counted once (also on a topic the
// list cannot change), a collection
// cancelled on the topic's page, and a comment's success patched once.

#include <gtest/gtest.h>

#include "GroupScreens.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZEGetMoreCell.h"
#include "groups/ZATeamDetailTableViewCell.h"
#include "groups/ZATeamMyFaveViewController.h"
#include "groups/ZATeamTopicData.h"
#include "groups/ZATeamTopicListData.h"

namespace group_screen_test {
namespace {

using Screen = ZATeamMyFaveViewController;

class MyFaveTest : public GroupScreenTest {
 protected:
  // The order matters: the base fixture comes up first, then the screens are registered, and
  // uploads are kept aside last. The comment test reads the kept uploads from queued_ and reports
  // their success itself.
  void SetUp() override {
    GroupScreenTest::SetUp();
    // The two extra names are the pages that a tapped row and a tapped author push in the last
    // test.
    registerScreen("ZATeamMyFaveViewController", {"ZATeamRepasteViewController", "ZAProfileViewController"});
    keepQueuedUploads();
  }
  void TearDown() override {
    // The upload manager is shared by the whole process, so its own handlers go back before the
    // base fixture is taken down. Otherwise a later test would find its uploads still kept aside.
    ZEUploadQueueItemsManager::installHandlers();
    GroupScreenTest::TearDown();
  }
  std::shared_ptr<Screen> openFave() {
    return openScreen<Screen>("ZATeamMyFaveViewController", base::Value());
  }
  // Reads what the client holds for the demo user, not what the server has. The result refers to
  // the held data itself, so a topic taken from it shows later changes without being read again.
  // After a sign-in as someone else it still looks at the demo user's entry.
  static ZEJson collected() {
    return held(ZATeamGetMyCollectListData::kCategory, kDemoUid).getJsonForKey("data").getJsonForKey("list");
  }
  // Collects topics on the server until the demo user has `count`.
  void collectUpTo(std::size_t count) {
    // Loads the first page to learn how many topics are held, then sends one collect call per
    // missing topic. With 3 held and a count of 23, that is 20 calls for the ids kFirstTopicId + 2
    // to + 21. The loop counts calls sent, not answers, so those ids must not be collected
    // already.
    auto& engine = ZEEngine::sharedInstance();
    std::size_t have = 0;
    engine.addTask(ZETask::createWithSender(nullptr, ZATeamGetMyCollectListData::kCategory, 0, kDemoUid));
    settle();
    have = collected().count();
    for (std::int64_t id = GroupRoutes::kFirstTopicId + 2; have < count; ++id, ++have) {
      auto task = ZETask::createWithSender(nullptr, ZATeamDoCollectTopic::kCategory, 0, 0);
      task->setArgDict(base::Dictionary::make({{"topicid", std::to_string(id)}, {"gid", "101"}}));
      engine.addTask(task);
    }
    settle();
  }
  // A table gives out cells only for rows on screen, so the row is scrolled to and laid out before
  // it is asked for. The result is null when the row holds another kind of cell, such as the
  // load-more row, so callers check it.
  std::shared_ptr<ZATeamDetailTableViewCell> cellAt(Screen& screen, int row) {
    auto& table = screen.favTableView();
    table.scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<ZATeamDetailTableViewCell>(
        table.cellForRow(ui::IndexPath::forRow(row, 0)));
  }
};

TEST_F(MyFaveTest, TheListShowsOnlyTheLoadMoreRowUntilTheAnswerThenPagesFromWhatItHolds) {
  // One full page of 20 and a short one of 3. The held copy is then cleared, so the screen opens
  // with nothing to show.
  collectUpTo(23);
  ZEDataManager::sharedInstance().clearAllMemory();
  auto screen = open<Screen>("ZATeamMyFaveViewController", base::Value());
  auto& table = screen->favTableView();
  // These checks describe the time before the first answer, so they apply only while the screen
  // has no list. One row is shown then, yet the screen must not count as empty.
  if (!screen->list()) {
    EXPECT_EQ(screen->numberOfRows(table, 0), 1);
    EXPECT_FALSE(screen->isEmpty());
    // Compares addresses: the row must be the screen's own load-more cell, not another cell of the
    // same class.
    EXPECT_EQ(table.cellForRow(ui::IndexPath::forRow(0, 0)).get(),
              static_cast<ui::TableViewCell*>(&screen->getMoreCell()));
  }
  settle();
  EXPECT_EQ(screen->navigationItem()->title(), "我收藏的发言");
  ASSERT_EQ(collected().count(), 20u);
  // 20 topics and the load-more row.
  EXPECT_EQ(screen->numberOfRows(table, 0), 21);

  // Resting with most of the load-more row on screen asks for the rest.
  restAtFoot(table);
  // The table was moved by code, so the callback that follows a real scroll is called by hand.
  screen->scrollViewDidEndDecelerating(table);
  settle();
  EXPECT_EQ(collected().count(), 23u);
  // 23 topics and the load-more row, which stays after the last page.
  EXPECT_EQ(screen->numberOfRows(table, 0), 24);
  // A pull starts over from the first page.
  screen->refreshList();
  settle();
  EXPECT_EQ(screen->numberOfRows(table, 0), 21);
}

TEST_F(MyFaveTest, ALikeCountsOnceAtOnceAndReachesTheServerOnce) {
  auto screen = openFave();
  ASSERT_GE(collected().count(), 1u);
  // This refers to the held topic, so the tap's effect can be read from it directly.
  ZEJson topic = collected().getJsonForIndex(0);
  const std::string gid = topic.getStringForKey("gid"), id = topic.getStringForKey("topicid");
  // Start from a topic not liked yet.
  if (topic.getBoolForKey("like_flag")) GTEST_SKIP() << "the first collected topic is liked already";
  long long before = topic.getLongLongForKey("upnum");
  // The server's own count is noted apart from upnum. Each is later compared with its own start,
  // so the two need not agree.
  std::int64_t serverBefore = server_->database().likeCount("topic", gid, id);
  auto cell = cellAt(*screen, 0);
  ASSERT_TRUE(cell);
  cell->likeButton().sendActionsForControlEvents(ui::kTouchUpInside);
  // Read before settle(), so the new number cannot depend on the server's answer.
  EXPECT_EQ(topic.getLongLongForKey("upnum"), before + 1);
  EXPECT_EQ(cell->likeLabel().text(), std::to_string(before + 1));
  EXPECT_TRUE(topic.getBoolForKey("like_flag"));
  // By now like_flag is set, so the second tap must change neither count. If it were taken, upnum
  // would end at before + 2.
  cell->likeButton().sendActionsForControlEvents(ui::kTouchUpInside);
  settle();
  EXPECT_EQ(topic.getLongLongForKey("upnum"), before + 1);
  EXPECT_EQ(server_->database().likeCount("topic", gid, id), serverBefore + 1);
}

// The rule every group screen shares: a held topic that cannot be changed does not
// keep the like from the server, as on the group page.
TEST_F(MyFaveTest, ALikeOfATopicTheListCannotChangeStillReachesTheServer) {
  auto screen = openFave();
  ASSERT_GE(collected().count(), 1u);
  ZEJson topic = collected().getJsonForIndex(0);
  if (topic.getBoolForKey("like_flag")) GTEST_SKIP() << "the first collected topic is liked already";
  const std::string gid = topic.getStringForKey("gid"), id = topic.getStringForKey("topicid");
  long long before = topic.getLongLongForKey("upnum");
  std::int64_t serverBefore = server_->database().likeCount("topic", gid, id);
  // Frozen only after the starting values are read, and before the tap that would write to it. The
  // label still has to show one more, and the call still has to go out.
  topic.json().dictionaryValue()->setMutable(false);
  auto cell = cellAt(*screen, 0);
  ASSERT_TRUE(cell);
  cell->likeButton().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(cell->likeLabel().text(), std::to_string(before + 1));
  settle();
  EXPECT_EQ(server_->database().likeCount("topic", gid, id), serverBefore + 1);
  // The dictionary belongs to data that is held beyond this screen, so it is made changeable
  // again.
  topic.json().dictionaryValue()->setMutable(true);
}

TEST_F(MyFaveTest, ACollectionCancelledOnTheTopicsPageLeavesTheListWithoutARequest) {
  auto screen = openFave();
  auto& table = screen->favTableView();
  std::size_t count = collected().count();
  // Two topics are needed, so that one is left in row 0 to compare with the cancelled one.
  ASSERT_GE(count, 2u);
  std::string first = collected().getJsonForIndex(0).getStringForKey("topicid");
  auto cancel = ZETask::createWithSender(nullptr, ZATeamCancelCollectTopic::kCategory, 0, 0);
  cancel->setArgDict(base::Dictionary::make({{"topicid", first}, {"gid", "101"}}));
  // The finished task goes straight to the list's handler and never through the engine, which is
  // why the engine must be idle on the next line.
  ZATeamGetMyCollectListData::onCancelCollect(cancel);
  EXPECT_TRUE(engineIdle());
  // One topic fewer, but the load-more row still counts: 5 topics make 6 rows before, and 4 topics
  // make 5 rows after.
  EXPECT_EQ(screen->numberOfRows(table, 0), static_cast<int>(count));
  auto cell = cellAt(*screen, 0);
  ASSERT_TRUE(cell);
  EXPECT_NE(std::string(collected().getJsonForIndex(0).getStringForKey("topicid")), first);
}

TEST_F(MyFaveTest, ACommentSentFromAnyScreenIsPatchedOnceAndTheBarCloses) {
  auto screen = openFave();
  // The counts are noted before anything is posted, and the same topic is read again after the
  // success has been reported twice.
  ZEJson topic = collected().getJsonForIndex(0);
  long long cnum = topic.getLongLongForKey("cnum");
  std::size_t shown = topic.getJsonForKey("comment_list").count();

  auto cell = cellAt(*screen, 0);
  ASSERT_TRUE(cell);
  cell->commentButton().sendActionsForControlEvents(ui::kTouchUpInside);
  auto bar = screen->commentBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kTyping);
  // The tag matches the row whose comment button was pressed.
  EXPECT_EQ(bar->tag(), 0);
  screen->commentInputViewCommitString(*bar, "顶一个");
  // Gives the bar time to finish closing before its state is read.
  advance(0.5);
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kClosed);

  ASSERT_EQ(queued_.size(), 1u);
  auto post = queued_[0];
  EXPECT_EQ(post->dataCategory().text(), "ZATeamPostComment");
  ZEJson args = ZEJson::jsonWithObject(base::Value(post->argDict()));
  EXPECT_EQ(std::string(args.getStringForKey("content")), "顶一个");
  EXPECT_EQ(std::string(args.getStringForKey("topicid")), std::string(topic.getStringForKey("topicid")));
  EXPECT_EQ(std::string(args.getStringForKey("objid")), std::string(topic.getStringForKey("topicid")));
  EXPECT_EQ(std::string(args.getStringForKey("objtype")), "1");
  EXPECT_EQ(std::string(args.getStringForKey("fuid")), std::to_string(kDemoUid));
  EXPECT_EQ(std::string(args.getStringForKey("title")),
            "评论" + std::string(topic.getJsonForKey("user").getStringForKey("name")));

  // The upload's success, heard here and by a second open list of topics.
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(post);
  // The same task is delivered a second time. If each delivery patched the topic, cnum would rise
  // by 2 and the comment would be listed twice.
  ZATeamTopicListBase::onTopicCommentPosted(post);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(topic.getLongLongForKey("cnum"), cnum + 1);
  EXPECT_EQ(topic.getJsonForKey("comment_list").count(), shown + 1);
  // The cell is fetched again, as the row may have been redrawn. The expected text goes through
  // countText because counts above 99 are shown shortened.
  EXPECT_EQ(cellAt(*screen, 0)->commentLabel().text(), ZATeamDetailTableViewCell::countText(cnum + 1));

  // Leaving drops the bar, which no longer answers to the screen.
  stack_->popWidget(screen.get(), false);
  settle();
  // The test holds its own references to the screen and the bar, so both outlive the pop and can
  // still be asked. A bar that kept its delegate could call a screen that is gone.
  EXPECT_FALSE(screen->commentBar());
  EXPECT_FALSE(bar->superview());
  EXPECT_FALSE(bar->delegate());
}

TEST_F(MyFaveTest, AnEmptyListShowsTheEmptyRowAtTheTablesHeight) {
  // The account is changed before the screen opens, because the list is loaded for whoever is
  // signed in then.
  auto token = server_->database().issueToken(sandbox::DemoWorld::kPeerUid);
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(token.token, token.secret,
                                                        std::to_string(sandbox::DemoWorld::kPeerUid));
  auto screen = openFave();
  auto& table = screen->favTableView();
  EXPECT_TRUE(screen->isEmpty());
  // The waiting state also has one row. What tells them apart is isEmpty(), which is true here and
  // false before the first answer.
  EXPECT_EQ(screen->numberOfRows(table, 0), 1);
  EXPECT_EQ(screen->heightForRow(table, ui::IndexPath::forRow(0, 0)), table.bounds().height());
  // Rows past the list do nothing.
  screen->didSelectRow(table, ui::IndexPath::forRow(0, 0));
  // Index 3 lies outside the empty list, so the handler has to check the range before it reads a
  // topic.
  screen->_cellLikeButtonPressed(3);
  EXPECT_EQ(stack_->currentWidget().get(), static_cast<Widget*>(screen.get()));
}

TEST_F(MyFaveTest, ARowOpensTheTopicAndItsAuthorOpensTheProfile) {
  auto screen = openFave();
  auto& table = screen->favTableView();
  ZEJson topic = collected().getJsonForIndex(0);
  // Starts from 4 unread, so that the reset to 0 on opening can be seen.
  topic.setDataForKey(base::Value(4), "unread_news");
  screen->didSelectRow(table, ui::IndexPath::forRow(0, 0));
  advance(0.5);
  EXPECT_EQ(topic.getIntForKey("unread_news"), 0);
  auto page = std::dynamic_pointer_cast<ZEBaseViewController>(stack_->currentWidget());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->uuid(), "ZATeamRepasteViewController");
  ZEJson data = ZEJson::jsonWithObject(page->data());
  EXPECT_EQ(std::string(data.getStringForKey("topicid")), std::string(topic.getStringForKey("topicid")));
  EXPECT_EQ(std::string(data.getStringForKey("title")),
            std::string(topic.getJsonForKey("user").getStringForKey("name")) + "的发言");
  // The topic page is taken off first, so the author's page is opened from the list screen as a
  // user would do it.
  stack_->popWidget(page.get(), false);
  advance(0.5);
  screen->_cellLogoButtonPressed(0);
  advance(0.5);
  page = std::dynamic_pointer_cast<ZEBaseViewController>(stack_->currentWidget());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->uuid(), "ZAProfileViewController");
  EXPECT_EQ(std::string(ZEJson::jsonWithObject(page->data()).getStringForKey("UNIVIEW_USER_UID")),
            std::string(topic.getJsonForKey("user").getStringForKey("uid")));
}

}  // namespace
}  // namespace group_screen_test
