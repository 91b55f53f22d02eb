// A group's page against the sandbox: its rows and tabs, paging, joining from the
// prompt, invitations, and the topic actions with the patches they cause, once
// however many pages of the group are open.

#include <gtest/gtest.h>

#include <limits>

#include "GroupScreens.h"
#include "core/ZEEngine.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZEGetMoreCell.h"
#include "friends/ZAFriendSelectViewController.h"
#include "groups/ZATeamDetailTableViewCell.h"
#include "groups/ZATeamDetailViewController.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamLikeTopicData.h"
#include "groups/ZATeamTopicData.h"
#include "groups/ZATeamTopicListData.h"

namespace group_screen_test {
namespace {

using Page = ZATeamDetailViewController;

// The gid travels as text, as the page's argument. The title differs on purpose from the group's
// real name, so a test can tell whether the page has replaced it with the loaded one.
base::Value pageData(std::int64_t gid) {
  return base::Value(base::Dictionary::make({{"gid", std::to_string(gid)}, {"title", "opener's title"}}));
}

// Opens group pages on the base class's stack and records the tasks they hand to the engine. Tests
// drive a page by calling its handlers directly, then check three things: the page, the answer the
// engine holds, and the recorded tasks.
class GroupPageTest : public GroupScreenTest {
 protected:
  void SetUp() override {
    GroupScreenTest::SetUp();
    // The listed names are the screens a group page pushes in these tests; the tests recognise
    // them by top() and read their arguments from topData().
    registerScreen(
        "ZATeamDetailViewController",
        {"ZATeamRepasteViewController", "ZATeamDetailInfoViewController", "ZAProfileViewController"});
    tasks_ = std::make_shared<engine_test::RecordingObserver>();
    // The observer hears just these categories. sent() with another one, such as
    // ZATeamGetTopicListReply, comes back empty whatever the page did, so a test that expects no
    // task must have its category in this list.
    for (const char* c :
         {ZATeamInviteData::kCategory, ZATeamLikeTopicData::kCategory, ZATeamAdminDeleteGroupTopic::kCategory,
          ZATeamQuitGroupData::kCategory, ZATeamGetTopicListNew::kCategory})
      ZEEngine::sharedInstance().addDataObserver(tasks_, c);
  }
  void TearDown() override {
    // The engine is a shared instance that outlives the test, so the observer has to leave it here
    // or it would go on recording in later tests.
    ZEEngine::sharedInstance().removeDataObserver(tasks_);
    GroupScreenTest::TearDown();
  }
  std::shared_ptr<Page> openPage(std::int64_t gid) {
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // A failed push therefore still runs on to the cast, which gives null when the top screen is
    // not a group page; callers check for that.
    EXPECT_TRUE(stack_->pushWidget(stack_->currentWidget().get(), "ZATeamDetailViewController", pageData(gid),
                                   false));
    // First the time for the push to finish, then settle() for the answers to what the page asked
    // on opening.
    advance(0.35);
    settle();
    return std::dynamic_pointer_cast<Page>(stack_->currentWidget());
  }
  // The first topic on the page the user has not liked, or -1.
  static int firstUnlikedTopic(Page& page) {
    // Needs a page whose topic list has already arrived, since topics() is used without a null
    // check.
    for (int k = 0; k < static_cast<int>(page.topics()->count()); ++k)
      if (page.topicAt(k).getIntForKey("like_flag") == 0) return k;
    return -1;
  }
  // The tasks of a category handed to the engine since SetUp.
  std::vector<std::shared_ptr<ZETask>> sent(const std::string& category) const {
    std::vector<std::shared_ptr<ZETask>> out;
    // Counting just the "added" events gives one entry per hand-over, even if the observer records
    // other events for the same task. The order of the events is kept, so back() is the latest
    // request.
    for (const auto& e : tasks_->events())
      if (e.kind == "added" && e.task->dataCategory().text() == category) out.push_back(e.task);
    return out;
  }
  static std::string arg(const std::shared_ptr<ZETask>& task, const char* key) {
    // Values are read as strings, so the tests compare ids as text: "101", not 101.
    return ZEJson::jsonWithObject(base::Value(task->argDict())).getStringForKey(key);
  }
  // The first topic of the current tab whose author satisfies `pick`; -1 when none.
  static int topicBy(Page& page, const std::function<bool(std::int64_t uid, bool admin)>& pick) {
    auto list = page.topics();
    // A tab with no list yet ends the loop before count() is read and gives -1, the same as no
    // match.
    for (std::size_t i = 0; list && i < list->count(); ++i) {
      ZEJson user = ZEJson::jsonWithObject(list->at(i)).getJsonForKey("user");
      if (pick(user.getIdForKey("uid").value(), user.getIntForKey("is_admin") == 1))
        return static_cast<int>(i);
    }
    return -1;
  }

  std::shared_ptr<engine_test::RecordingObserver> tasks_;
};

// Walks one page through its whole life: first load, scrolling, opening other screens, paging and
// tab changes. The steps build on each other, so the row counts further down depend on what was
// loaded before.
TEST_F(GroupPageTest, RowsFollowTheHeldListOfEachTab) {
  auto page = openPage(GroupRoutes::kAdminGid);
  ASSERT_TRUE(page);
  auto& table = page->tableView();
  EXPECT_EQ(page->navigationItem()->title(), "猫咪小组");
  ASSERT_TRUE(page->hasNotice());
  auto topics = page->topics();
  ASSERT_TRUE(topics);
  // The first request brings 20 topics, so the table has 1 + 20 + 1 = 22 rows: row 0 the notice,
  // rows 1 to 20 the topics, row 21 load-more.
  ASSERT_EQ(topics->count(), 20u);
  // The notice, the topics, the load-more row.
  ASSERT_EQ(page->numberOfRows(table, 0), 22);
  // Compares addresses: the notice row and the load-more row are cells the page itself holds, not
  // ones made for the row.
  EXPECT_EQ(page->cellForRow(table, ui::IndexPath::forRow(0, 0)).get(), &page->noticeCell());
  auto first = std::dynamic_pointer_cast<ZATeamDetailTableViewCell>(
      page->cellForRow(table, ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(first);
  // The tag carries the topic's index, not the table row: row 1 is topic 0 because the notice
  // takes row 0.
  EXPECT_EQ(first->likeButton().tag(), 0);
  EXPECT_EQ(page->cellForRow(table, ui::IndexPath::forRow(21, 0)).get(), &page->getMoreCell());
  EXPECT_EQ(page->heightForRow(table, ui::IndexPath::forRow(1, 0)),
            ZATeamDetailTableViewCell::height(page->topicAt(0)));

  // The write bar leaves while the rows move up and comes back at the top.
  double viewHeight = page->view()->bounds().height();
  // The drag starts from a known offset and is reported in a scroll view's usual order, begin
  // before scroll. The move from 0 to 120 then counts as rows going up.
  table.setContentOffset({0, 0});
  page->scrollViewWillBeginDragging(table);
  table.setContentOffset({0, 120});
  page->scrollViewDidScroll(table);
  // The bar is 49 high. At viewHeight + 49 it lies wholly below the view's edge, and at viewHeight
  // - 49 it sits exactly on it; the shared offsetY() shifts both positions alike.
  EXPECT_EQ(page->writeMessageView().frame().y(), viewHeight + 49 + Page::offsetY());
  table.setContentOffset({0, 0});
  page->scrollViewDidScroll(table);
  EXPECT_EQ(page->writeMessageView().frame().y(), viewHeight - 49 + Page::offsetY());

  // A topic opens its page; the notice row opens nothing.
  page->didSelectRow(table, ui::IndexPath::forRow(0, 0));
  // The page itself is still on top, so the tap on the notice pushed nothing.
  EXPECT_EQ(top(), "ZATeamDetailViewController");
  page->didSelectRow(table, ui::IndexPath::forRow(1, 0));
  ASSERT_EQ(top(), "ZATeamRepasteViewController");
  ZEJson opened = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(std::string(opened.getStringForKey("topicid")),
            std::string(page->topicAt(0).getStringForKey("topicid")));
  EXPECT_EQ(std::string(opened.getStringForKey("title")),
            std::string(page->topicAt(0).getJsonForKey("user").getStringForKey("name")) + "的发言");
  EXPECT_EQ(std::string(opened.getStringForKey("gid")), "101");
  // Popping without animation puts the group page back on top, so the next top() check sees the
  // screen pushed by the right button and not this one.
  stack_->popWidget(stack_->currentWidget().get(), false);
  page->rightButtonClicked();
  ASSERT_EQ(top(), "ZATeamDetailInfoViewController");
  EXPECT_EQ(std::string(ZEJson::jsonWithObject(topData()).getStringForKey("notice")), page->notice().text());
  // Keeps the comparison above meaningful, as two empty notices would also be equal.
  EXPECT_FALSE(page->notice().text().empty());
  stack_->popWidget(stack_->currentWidget().get(), false);
  advance(0.35);
  settle();

  // A stop at the foot asks for the next 20 from the count held.
  restAtFoot(table);
  page->scrollViewDidEndDecelerating(table);
  settle();
  // 20 held plus 5 more from the second answer. The new topics are added to the list instead of
  // replacing it, so the rows become 1 + 25 + 1 = 27.
  EXPECT_EQ(page->topics()->count(), 25u);
  EXPECT_EQ(sent(ZATeamGetTopicListNew::kCategory).back()->dataRequestType(), 1);
  EXPECT_EQ(page->numberOfRows(table, 0), 27);

  // arrowX is the tab's number times the arrow's width of 80: tab 2 gives 160, tab 1 gives 80, tab
  // 3 gives 240.
  struct TabCase {
    int tab;
    const char* category;
    const char* empty;
    double arrowX;
  };
  // Tab 0 is showing when the loop starts and no tab follows itself, so every pass is a real
  // change of tab.
  for (const TabCase& c :
       {TabCase{2, ZATeamGetTopicListTodayHot::kCategory, "本小组还没有产生最热发言，\n快去帮忙评论吧。",
                160},
        TabCase{1, ZATeamGetTopicListReply::kCategory, "本小组静悄悄的，还没有人发言，\n快点来抢沙发吧。",
                80},
        TabCase{3, ZATeamGetTopicListHot::kCategory, "本小组还没有产生最热发言，\n快去帮忙评论吧。", 240}}) {
    page->showTab(c.tab);
    EXPECT_EQ(page->dataCategory(), c.category);
    // Checked before settle(): the text, the arrow and the selected button follow the tab at once,
    // without waiting for the list.
    EXPECT_EQ(page->emptyLabel().text(), c.empty);
    EXPECT_EQ(page->shadowArrow().frame(), gfx::Rect(c.arrowX, 26, 80, 12));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(page->tabButton(i).isSelected(), i == c.tab) << c.tab;
    settle();
    ASSERT_TRUE(page->topics()) << c.category;
    // The notice and the last row come on top of the topics, hence + 2.
    EXPECT_EQ(page->numberOfRows(table, 0), static_cast<int>(page->topics()->count()) + 2) << c.category;
  }
}

TEST_F(GroupPageTest, AGroupWithoutTopicsShowsTheTabsTextAndNoGidAsksNothing) {
  // Joined, with a notice, every topic older than a day: today's hottest is empty.
  auto page = openPage(104);
  ASSERT_TRUE(page);
  page->showTab(2);
  settle();
  // The list must be there and be empty. A list that has not arrived is a different state, and
  // would be null here.
  ASSERT_TRUE(page->topics());
  EXPECT_TRUE(page->topics()->empty());
  // The notice and the empty cell. No load-more row follows when there is nothing to continue
  // from.
  ASSERT_EQ(page->numberOfRows(page->tableView(), 0), 2);
  EXPECT_EQ(page->cellForRow(page->tableView(), ui::IndexPath::forRow(1, 0)).get(), &page->emptyCell());
  EXPECT_EQ(page->emptyLabel().text(), "本小组还没有产生最热发言，\n快去帮忙评论吧。");

  // Without "gid" nothing is asked and nothing shows (no list is held for group 0).
  EXPECT_TRUE(stack_->pushWidget(page.get(), "ZATeamDetailViewController",
                                 base::Value(base::Dictionary::make({{"title", "x"}})), false));
  advance(0.35);
  auto bare = std::dynamic_pointer_cast<Page>(stack_->currentWidget());
  ASSERT_TRUE(bare);
  // Checked before any settle(), so a request started by the push would still be seen. openPage()
  // can't be used here, as it passes a gid and settles.
  EXPECT_TRUE(engineIdle());
  // Not even the notice or the empty cell shows. The title stays the opener's, since no group
  // detail comes to replace it.
  EXPECT_EQ(bare->numberOfRows(bare->tableView(), 0), 0);
  EXPECT_EQ(bare->navigationItem()->title(), "x");
}

// Escape and the mouse's back button close the join prompt, which stands in the
// window over the page, before they leave the page.
TEST_F(GroupPageTest, EscapeClosesTheJoinPromptBeforeItLeavesThePage) {
  auto page = openPage(112);
  ASSERT_TRUE(page);
  // Counted with the page already on the stack, so leaving it gives depth - 1.
  int depth = stack_->getControllerStackCount();
  // For someone who has not joined, the write button raises the join prompt instead of starting a
  // message.
  page->writeMessage(&page->writeMessageButton());
  ASSERT_TRUE(page->joinPromptShown());
  // backOrCancel() returns true both times because both calls had something to close: first the
  // prompt, with the page still current, then the page.
  EXPECT_TRUE(stack_->backOrCancel());
  advance(0.35);
  EXPECT_FALSE(page->joinPromptShown());
  EXPECT_EQ(stack_->currentWidget(), page);
  EXPECT_TRUE(stack_->backOrCancel());
  advance(0.35);
  EXPECT_EQ(stack_->getControllerStackCount(), depth - 1);
}

TEST_F(GroupPageTest, ANonMemberJoinsFromThePromptAndTheCountGrowsOnceWithTwoPagesOpen) {
  constexpr std::int64_t kGid = 112;
  auto below = openPage(kGid);
  auto page = openPage(kGid);
  // Two separate pages of the same group, one above the other. Both hear the answer to the join,
  // while the held group detail they show is shared.
  ASSERT_TRUE(page && below && page != below);
  EXPECT_FALSE(page->joinButton().isHidden());
  EXPECT_TRUE(page->inviteButton().isHidden());
  // Read as a plain number before joining, so the later patch to the held answer can't change it.
  long long members = held(ZATeamGetGroupDetail::kCategory, kGid)
                          .getJsonForKey("data")
                          .getJsonForKey("ginfo")
                          .getLongLongForKey("pnum");

  // The sender matters: coming from the voice button sets audio(), even though the prompt appears
  // first.
  page->writeMessage(&page->voiceButton());
  EXPECT_TRUE(page->audio());
  ASSERT_TRUE(page->joinPromptShown());
  // rfind with position 0 can match just at the start, so a result of 0 means the label begins
  // with this text.
  EXPECT_EQ(page->addTeamLabel().text().rfind("加入" + page->navigationItem()->title() + "小组后你可以：", 0),
            0u);

  // Sent through the button's own event, which tests its connection to the handler as well as the
  // handler.
  page->addTeamButton().sendActionsForControlEvents(ui::kTouchUpInside);
  // The progress overlay has to be checked before settle(), which brings the answer and replaces
  // it with the success text.
  EXPECT_TRUE(overlayShows("正在加入"));
  settle();
  EXPECT_TRUE(overlayShows("加入成功"));
  advance(0.5);
  EXPECT_FALSE(page->joinPromptShown());
  EXPECT_TRUE(page->joinButton().isHidden());
  ZEJson ginfo = held(ZATeamGetGroupDetail::kCategory, kGid).getJsonForKey("data").getJsonForKey("ginfo");
  // If each of the two pages patched the count, it would read members + 2.
  EXPECT_EQ(ginfo.getLongLongForKey("pnum"), members + 1);
  EXPECT_EQ(ginfo.getIntForKey("join"), 1);
  EXPECT_TRUE(page->isMember());
  EXPECT_EQ(page->writeMessageButton().frame().height(), 49);
  // Time for the success overlay to go before the next group is opened.
  advance(2.5);

  // The server's own refusal shows as it stands; the join button comes back.
  auto closed = openPage(GroupRoutes::kInviteOnlyGid);
  closed->addTeamClicked();
  settle();
  auto alert = panel<ui::AlertView>();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "这个小组只接受邀请加入");
  EXPECT_FALSE(closed->joinButton().isHidden());
  // Visible and enabled again, so the user can try once more after a refusal.
  EXPECT_TRUE(closed->joinButton().isEnabled());
}

// The shared friend picker reports to the page through one callback for both invitations and
// mentions; the picker's tag tells the page which one it is, so it is set before the call.
TEST_F(GroupPageTest, AnInvitationGoesOutOnlyWithFriendsChosen) {
  auto page = openPage(GroupRoutes::kAdminGid);
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->inviteButton().isHidden());
  auto picker = ZAFriendSelectViewController::sharedInstance();
  picker->setTag(Page::kInvitePicker);
  page->zaFriendSelectDidSelected(*picker, base::Array::make());
  settle();
  // Closing the picker with nobody chosen sends no request and shows no message.
  EXPECT_TRUE(sent(ZATeamInviteData::kCategory).empty());
  EXPECT_TRUE(overlays().empty());

  page->zaFriendSelectDidSelected(
      *picker, base::Array::make({base::Dictionary::make({{"fuid", "10002"}, {"fname", "a"}}),
                                  base::Dictionary::make({{"fuid", "10003"}, {"fname", "b"}})}));
  settle();
  auto invites = sent(ZATeamInviteData::kCategory);
  ASSERT_EQ(invites.size(), 1u);
  // One request covers all the chosen friends, with their ids joined by commas in the order
  // picked.
  EXPECT_EQ(arg(invites[0], "TEAM_INVITE_IDS"), "10002,10003");
  EXPECT_EQ(arg(invites[0], "TEAM_INVITE_GID"), "101");
  EXPECT_TRUE(overlayShows("邀请成功"));
}

TEST_F(GroupPageTest, ALikeCountsAtOnceAndOnlyOnce) {
  auto page = openPage(GroupRoutes::kAdminGid);
  ASSERT_TRUE(page);
  const int i = firstUnlikedTopic(*page);
  ASSERT_GE(i, 0);
  long long likes = page->topicAt(i).getLongLongForKey("upnum");
  // Lays the rows out first so that cells exist to be updated in place. visibleTopicCell() may
  // still give null for a topic out of view, hence the condition below.
  page->tableView().layoutIfNeeded();
  page->_cellLikeButtonPressed(i);
  // No settle() has run yet, so the count and the flag come from the page's own patch and not from
  // the server.
  EXPECT_EQ(page->topicAt(i).getLongLongForKey("upnum"), likes + 1);
  EXPECT_EQ(page->topicAt(i).getIntForKey("like_flag"), 1);
  if (auto cell = page->visibleTopicCell(i)) {
    EXPECT_EQ(cell->likeLabel().text(), std::to_string(likes + 1));
  }
  // A made row shows the held count.
  auto made = std::dynamic_pointer_cast<ZATeamDetailTableViewCell>(
      page->cellForRow(page->tableView(), ui::IndexPath::forRow(page->rowOfTopic(i), 0)));
  EXPECT_EQ(made->likeLabel().text(), std::to_string(likes + 1));
  // The topic now has like_flag 1, so this second press must send nothing; the single task below
  // proves it.
  page->_cellLikeButtonPressed(i);
  settle();
  ASSERT_EQ(sent(ZATeamLikeTopicData::kCategory).size(), 1u);
  auto like = sent(ZATeamLikeTopicData::kCategory)[0];
  EXPECT_EQ(arg(like, "topicid"), std::string(page->topicAt(i).getStringForKey("topicid")));
  // "uid" is the topic's author; the user who likes goes in the task's data id.
  EXPECT_EQ(arg(like, "uid"), std::string(page->topicAt(i).getJsonForKey("user").getStringForKey("uid")));
  EXPECT_EQ(like->dataID(), kDemoUid);

  // The server counted it once too.
  std::string topicid = page->topicAt(i).getStringForKey("topicid");
  // Replaces the locally patched list with the server's. The topic is then found by id, because
  // its index may differ in the new list.
  page->refreshTopicList();
  settle();
  for (int k = 0; k < static_cast<int>(page->topics()->count()); ++k)
    if (std::string(page->topicAt(k).getStringForKey("topicid")) == topicid) {
      EXPECT_EQ(page->topicAt(k).getLongLongForKey("upnum"), likes + 1);
    }
}

TEST_F(GroupPageTest, ALikeOnTheLargestCountTheServerCanSendStaysThere) {
  auto page = openPage(GroupRoutes::kAdminGid);
  ASSERT_TRUE(page);
  const int i = firstUnlikedTopic(*page);
  ASSERT_GE(i, 0);
  ZEJson topic = page->topicAt(i);
  // The dictionary is the one inside the page's held list, so writing to it changes what the page
  // reads next. It must be mutable for that.
  const auto& item = topic.json().dictionaryValue();
  ASSERT_TRUE(item && item->isMutable());
  // Far above the 32-bit limit. The page reads it as 2147483647, and a like that simply added one
  // would give 2147483648.
  item->set("upnum", std::numeric_limits<long long>::max());
  page->_cellLikeButtonPressed(i);
  // Read as the largest count there is, and kept there.
  EXPECT_EQ(page->topicAt(i).getLongLongForKey("upnum"), std::numeric_limits<std::int32_t>::max());
  // The like itself still registers, although the number can't grow.
  EXPECT_EQ(page->topicAt(i).getIntForKey("like_flag"), 1);
}

TEST_F(GroupPageTest, ACommentThatWentThroughIsPatchedOnceWithTwoPagesOpen) {
  auto below = openPage(GroupRoutes::kAdminGid);
  auto page = openPage(GroupRoutes::kAdminGid);
  ASSERT_TRUE(page && below);
  ZEJson topic = page->topicAt(0);
  // Both counts are copied as numbers, since the topic may share its data with the list that is
  // patched later.
  long long comments = topic.getLongLongForKey("cnum");
  std::size_t shown = topic.getJsonForKey("comment_list").count();

  // The bar names the author; its commit queues the comment with the topic's ids.
  page->tableView().layoutIfNeeded();
  page->_cellCommentButtonPressed(0);
  ASSERT_TRUE(page->commentActionView());
  // The tag is the index of the topic being commented on, by which the commit finds its ids.
  EXPECT_EQ(page->commentActionView()->tag(), 0);
  EXPECT_EQ(page->commentActionView()->state(), ZAUICommentInputView::kTyping);
  // A mention picker that chose nobody leaves the text; a chosen friend becomes a token.
  auto picker = ZAFriendSelectViewController::sharedInstance();
  picker->setTag(Page::kMentionPicker);
  page->zaFriendSelectDidSelected(*picker, base::Array::make());
  EXPECT_EQ(page->commentActionView()->originalText(), "");
  page->zaFriendSelectDidSelected(
      *picker, base::Array::make({base::Dictionary::make({{"fuid", "10002"}, {"fname", "王芳"}})}));
  // The token holds both the friend's id and name, here 10002 and 王芳, so the text can show the
  // name and still refer to the account.
  EXPECT_EQ(page->commentActionView()->originalText(), "[@@10002(#王芳#)@]");
  EXPECT_EQ(page->commentActionView()->state(), ZAUICommentInputView::kTyping);

  // The commit goes to the upload queue with the topic's ids and the author's name.
  std::vector<std::shared_ptr<ZETask>> queued;
  // Catches the task instead of letting the upload queue have it; returning true reports it as
  // taken. The handler refers to the local `queued`, so it must not stay installed after this
  // test.
  ZETask::setUploadQueueHandler([&](const ZETask::TaskRef& task, ZETask::UploadQueueCompletion) {
    queued.push_back(task);
    return true;
  });
  page->commentInputViewCommitString(*page->commentActionView(), "顶");
  // Puts the queue manager's handlers back before the first ASSERT below, which could leave the
  // test early with the local handler still in place.
  ZEUploadQueueItemsManager::installHandlers();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(page->commentActionView()->state(), ZAUICommentInputView::kClosed);
  std::string topicid = topic.getStringForKey("topicid");
  EXPECT_EQ(queued[0]->dataCategory().text(), "ZATeamPostComment");
  EXPECT_EQ(arg(queued[0], "objtype"), "1");
  EXPECT_EQ(arg(queued[0], "objid"), topicid);
  EXPECT_EQ(arg(queued[0], "topicid"), topicid);
  EXPECT_EQ(arg(queued[0], "gid"), "101");
  // "fuid" is the commenting user, while the author of the topic appears only by name, in the
  // title.
  EXPECT_EQ(arg(queued[0], "fuid"), std::to_string(kDemoUid));
  EXPECT_EQ(arg(queued[0], "title"),
            "评论" + std::string(topic.getJsonForKey("user").getStringForKey("name")));
  EXPECT_EQ(arg(queued[0], "content"), "顶");

  // Its upload went through: both pages hear of it, the list takes it once.
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(queued[0]));
  settle();
  // Both pages are told of the finished upload, so a patch made per page would show as comments +
  // 2.
  EXPECT_EQ(page->topicAt(0).getLongLongForKey("cnum"), comments + 1);
  EXPECT_EQ(page->topicAt(0).getJsonForKey("comment_list").count(), shown + 1);

  // Leaving the page drops the bar, which no longer answers to it.
  const auto bar = page->commentActionView();
  // The bar must have a delegate now, or finding none after the pop would prove nothing. `bar` is
  // kept because the page's own accessor is empty by then.
  ASSERT_TRUE(bar && bar->delegate());
  stack_->popWidget(page.get(), false);
  settle();
  EXPECT_FALSE(page->commentActionView());
  EXPECT_FALSE(bar->superview());
  EXPECT_FALSE(bar->delegate());
}

TEST_F(GroupPageTest, AnAdministratorsSheetDeletesATopicFromEveryTabOthersOpenTheProfile) {
  auto page = openPage(GroupRoutes::kAdminGid);
  ASSERT_TRUE(page && page->isAdmin());
  // Visiting the hottest tab first makes the engine hold its list too, so the deletion has two
  // lists to clear; then the test goes back to the newest topics.
  page->showTab(3);
  settle();
  page->showTab(0);
  settle();
  int own = topicBy(*page, [](std::int64_t uid, bool) { return uid == kDemoUid; });
  int coAdmin = topicBy(*page, [](std::int64_t uid, bool) { return uid == GroupRoutes::kCoAdminUid; });
  // An ordinary member: not the user, not the co-administrator and not marked as an administrator.
  // Only such a topic brings up the sheet.
  int member = topicBy(*page, [](std::int64_t uid, bool admin) {
    return uid != kDemoUid && uid != GroupRoutes::kCoAdminUid && !admin;
  });
  ASSERT_GE(own, 0);
  ASSERT_GE(coAdmin, 0);
  ASSERT_GE(member, 0);
  // One's own topic and another administrator's open the profile.
  for (int index : {own, coAdmin}) {
    page->_cellLogoButtonPressed(index);
    EXPECT_EQ(top(), "ZAProfileViewController");
    EXPECT_EQ(ZEJson::jsonWithObject(topData()).getIdForKey("UNIVIEW_USER_UID"),
              page->topicAt(index).getJsonForKey("user").getIdForKey("uid"));
    stack_->popWidget(stack_->currentWidget().get(), false);
    advance(0.35);
  }

  ZEJson victim = page->topicAt(member);
  // Name and id are copied out before the deletion, because the list and its indices change
  // afterwards.
  std::string name = victim.getJsonForKey("user").getStringForKey("name");
  std::string topicid = victim.getStringForKey("topicid");
  page->_cellLogoButtonPressed(member);
  // Button positions count from firstOtherButtonIndex(): + 1 deletes the topic, + 2 removes its
  // author. Both ask for confirmation first.
  auto sheet = page->adminSheet();
  ASSERT_TRUE(sheet);
  // "取消" in the confirmation does nothing.
  page->clickedButtonAtIndex(*sheet, sheet->firstOtherButtonIndex() + 1);
  ASSERT_TRUE(page->confirmAlert());
  EXPECT_EQ(page->confirmAlert()->message(), "确定删除" + name + "的发言？");
  // In the confirmation, button 1 cancels and button 0 goes ahead.
  page->didDismissWithButtonIndex(*page->confirmAlert(), 1);
  settle();
  EXPECT_TRUE(sent(ZATeamAdminDeleteGroupTopic::kCategory).empty());

  // The same alert is answered again, this time with the confirming button, so the sheet need not
  // be opened a second time.
  page->didDismissWithButtonIndex(*page->confirmAlert(), 0);
  settle();
  ASSERT_EQ(sent(ZATeamAdminDeleteGroupTopic::kCategory).size(), 1u);
  auto deletion = sent(ZATeamAdminDeleteGroupTopic::kCategory)[0];
  EXPECT_EQ(arg(deletion, "topicid"), topicid);
  EXPECT_EQ(arg(deletion, "gid"), "101");
  EXPECT_TRUE(overlayShows("删除成功"));
  // Reads the engine's held answers and not the page, so the hottest list is checked although its
  // tab is not showing.
  for (const char* category : {ZATeamGetTopicListNew::kCategory, ZATeamGetTopicListHot::kCategory}) {
    ZEJson list = held(category, GroupRoutes::kAdminGid).getJsonForKey("data").getJsonForKey("topic_list");
    for (std::size_t k = 0; k < list.count(); ++k)
      EXPECT_NE(std::string(list.getJsonForIndex(static_cast<int>(k)).getStringForKey("topicid")), topicid)
          << category;
  }
  // Time for this success message to go. The removal below shows the same text, and its check must
  // not be met by the old overlay.
  advance(2.5);

  // The third button removes the author, as an administrator.
  int next = topicBy(*page, [](std::int64_t uid, bool admin) {
    return uid != kDemoUid && uid != GroupRoutes::kCoAdminUid && !admin;
  });
  ASSERT_GE(next, 0);
  std::string author = page->topicAt(next).getJsonForKey("user").getStringForKey("uid");
  page->_cellLogoButtonPressed(next);
  page->clickedButtonAtIndex(*page->adminSheet(), page->adminSheet()->firstOtherButtonIndex() + 2);
  EXPECT_EQ(
      page->confirmAlert()->message(),
      "将" + std::string(page->topicAt(next).getJsonForKey("user").getStringForKey("name")) + "移出小组？");
  page->didDismissWithButtonIndex(*page->confirmAlert(), 0);
  settle();
  auto removal = sent(ZATeamQuitGroupData::kCategory);
  ASSERT_EQ(removal.size(), 1u);
  EXPECT_EQ(arg(removal[0], "uid"), author);
  // The quit request also serves for removing someone else: "uid" names the author, and "admin"
  // marks it as an administrator's act.
  EXPECT_EQ(arg(removal[0], "admin"), "1");
  EXPECT_EQ(arg(removal[0], "gids"), "101");
  EXPECT_TRUE(overlayShows("删除成功"));
}

TEST_F(GroupPageTest, AMemberWhoIsNoAdministratorOpensTheProfileFromAnyAvatar) {
  auto page = openPage(104);
  ASSERT_TRUE(page);
  ASSERT_FALSE(page->isAdmin());
  // Topic 0 must exist before its avatar can be pressed.
  ASSERT_GT(page->topics()->count(), 0u);
  page->_cellLogoButtonPressed(0);
  EXPECT_FALSE(page->adminSheet());
  EXPECT_EQ(top(), "ZAProfileViewController");
}

TEST_F(GroupPageTest, APictureOpensTheViewerOnItsPageAndItsLeftButtonClosesIt) {
  auto page = openPage(GroupRoutes::kAdminGid);
  ASSERT_TRUE(page);
  int index = -1;
  // A topic with at least two pictures is needed, because the viewer is to open on the second one.
  // The loop stops at the first such topic.
  for (int k = 0; k < static_cast<int>(page->topics()->count()) && index < 0; ++k)
    if (page->topicAt(k).getJsonForKey("image").count() > 1) index = k;
  ASSERT_GE(index, 0);
  auto images = page->topicAt(index).getObjectForKey("image").arrayValue();
  ui::Button second(ui::ButtonType::Custom, gfx::Rect(112, 60, 90, 90));
  // The tag is the picture's index, so 1 means the second picture and the viewer must start at row
  // 1.
  second.setTag(1);
  page->_cellImageButtonPressed(second, images);
  auto viewer = page->pictureDetailView();
  ASSERT_TRUE(viewer);
  // The viewer asks the page for its pictures, so these calls stand for the viewer's own
  // questions.
  EXPECT_EQ(page->ZAPictureDetailNumOfPicture(*viewer), static_cast<int>(images->count()));
  EXPECT_EQ(viewer->currentIndexPath().row, 1);
  // Outside the pictures there is nothing to show.
  EXPECT_TRUE(page->ZAPictureDetailImageFromIndex(*viewer, ui::IndexPath::forRow(99, 0)).empty());
  page->ZAPictureDetailLeftButtonClick(*viewer, 1);
  // The page lets go of the viewer at once, without waiting for time to pass.
  EXPECT_FALSE(page->pictureDetailView());
  advance(1);
}

}  // namespace
}  // namespace group_screen_test
