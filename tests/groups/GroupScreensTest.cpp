// The group screens against the sandbox: lists with their paging, joins and the
// join refusals, a user's groups, the info page with joining, quitting and an
// administrator's removal of a member, the members list, the notice editor's
// limits and its upload, and the group home in both its modes.

#include <gtest/gtest.h>

#include <limits>

#include "GroupScreens.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZAMsgTabNewTagView.h"
#include "frame/ZEDashboardViewController.h"
#include "frame/ZEGetMoreCell.h"
#include "groups/ZATeamAddGroupViewController.h"
#include "groups/ZATeamDetailInfoViewController.h"
#include "groups/ZATeamEditNoticeViewController.h"
#include "groups/ZATeamFriendListViewController.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamHomePageViewController.h"
#include "groups/ZATeamListViewController.h"
#include "layout/ZAUIPlaceHolderTextView.h"

namespace group_screen_test {
namespace {

// Unwraps the detail page helper's ZEJson into the plain base::Value that openScreen() takes as a
// screen's entry data.
base::Value json(const char* text) { return detail_page_test::json(text).json(); }

// Walks the held array, so the result is a row number in section 0. It is -1 when the list holds
// no array or the group is not in it, and the tests assert on that before they index with it.
int rowOfGroup(ZATeamListViewController& list, std::int64_t gid) {
  for (std::size_t i = 0; list.array() && i < list.array()->count(); ++i)
    if (ZEJson::jsonWithObject(list.array()->at(i)).getIdForKey("gid").value() == gid)
      return static_cast<int>(i);
  return -1;
}

// Asks the data source for the cell instead of the table, so the row need not be scrolled into
// view. Call it again after a change: the tests read the new button state from a fresh call. The
// result is null when the row's cell is of another class.
std::shared_ptr<ZATeamListViewCell> rowCell(ZEPullRefreshTableView& table, ui::TableViewDataSource& source,
                                            int row) {
  return std::dynamic_pointer_cast<ZATeamListViewCell>(
      source.cellForRow(table, ui::IndexPath::forRow(row, 0)));
}

TEST_F(GroupScreenTest, ACategoryListPagesAndItsRowsJoinOrShowTheRefusal) {
  auto list = openScreen<ZATeamListViewController>(
      "ZATeamListViewController", json(R"({"title":"兴趣爱好","uid":"10001","cateid":"1","type":2})"));
  ASSERT_TRUE(list);
  auto& table = list->tableView();
  ASSERT_EQ(list->array()->count(), 6u);
  EXPECT_EQ(list->numberOfRows(table, 0), 7);  // and the load-more row
  // The joined group shows its arrow; another its join button.
  int joined = rowOfGroup(*list, GroupRoutes::kAdminGid), open = rowOfGroup(*list, 112);
  ASSERT_GE(joined, 0);
  ASSERT_GE(open, 0);
  EXPECT_TRUE(rowCell(table, *list, joined)->button().isHidden());
  auto cell = rowCell(table, *list, open);
  EXPECT_FALSE(cell->button().isHidden());

  // A short last page keeps the load-more row; the next stop asks again from the count.
  table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.bounds().height())});
  table.layoutIfNeeded();
  // No real flick happens here, so the callback that ends one is made by hand. It has to follow
  // the scroll to the foot above, whose offset is held at 0 when the content is shorter than the
  // table.
  list->scrollViewDidEndDecelerating(table);
  settle();
  // The second request adds nothing. A first page sent again and appended would make this 12.
  EXPECT_EQ(list->array()->count(), 6u);
  EXPECT_EQ(list->numberOfRows(table, 0), 7);

  // The progress text has to be read before settle(), which waits for the answer that replaces it
  // with the result.
  list->addTeamClicked(*cell);
  EXPECT_TRUE(overlayShows("正在加入"));
  settle();
  EXPECT_TRUE(overlayShows("加入成功"));
  // Both places are checked: the row's own data in the array now says joined, and a cell asked for
  // afterwards hides its button accordingly.
  EXPECT_EQ(ZEJson::jsonWithObject(list->array()->at(open)).getIntForKey("join"), 1);
  EXPECT_TRUE(rowCell(table, *list, open)->button().isHidden());
  // The clock is manual, so the time the success overlay stays up has to be passed by hand before
  // the refusal is tried.
  advance(2.5);

  // The server's own refusal is shown as it stands.
  stack_->popWidget(list.get(), false);
  auto closed = openScreen<ZATeamListViewController>(
      "ZATeamListViewController", json(R"({"title":"x","uid":"10001","cateid":"6","type":2})"));
  int invite = rowOfGroup(*closed, GroupRoutes::kInviteOnlyGid);
  ASSERT_GE(invite, 0);
  closed->addTeamClicked(*rowCell(closed->tableView(), *closed, invite));
  settle();
  // A refusal comes as an alert with the server's message, not as an overlay, and the row's join
  // button stays so that the row does not look joined.
  auto alert = panel<ui::AlertView>();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "这个小组只接受邀请加入");
  EXPECT_FALSE(rowCell(closed->tableView(), *closed, invite)->button().isHidden());
}

TEST_F(GroupScreenTest, AnEmptyListSaysWhoseItIs) {
  auto list = openScreen<ZATeamListViewController>(
      "ZATeamListViewController", json(R"({"title":"TA的小组","uid":"10007","type":0,"profile":"1"})"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->_isEmpty());
  // One row remains although no group is held, so a row count of 1 does not mean one group.
  // _isEmpty() is what tells the two apart.
  EXPECT_EQ(list->numberOfRows(list->tableView(), 0), 1);
  EXPECT_EQ(list->emptyText(), "TA还没有加入任何小组。");
  EXPECT_FALSE(list->bottomButtonShown());
}

// The first two entries are the same group, once with its id as the string "115" and once as the
// number 115. Joining through row 0 must leave row 1 at join 0. The third id, 5000000001, does not
// fit in 32 bits.
TEST_F(GroupScreenTest, AUsersGroupsJoinMarksOnlyTheFirstRowOfTheGroup) {
  auto screen = openScreen<ZATeamAddGroupViewController>(
      "ZATeamAddGroupViewController",
      json(R"({"fname":"张伟","glist":[{"gid":"115","name":"a","join":0},{"gid":115,"name":"b","join":0},
              {"gid":"5000000001","name":"c","join":1}]})"));
  ASSERT_TRUE(screen);
  auto& table = screen->tableView();
  ASSERT_EQ(screen->numberOfRows(table, 0), 3);
  // Lays the table out first, because the next checks ask the table itself for a placed cell. Row
  // 1 starting at exactly one row height shows that row 0 has the full height and nothing sits
  // above it.
  table.layoutIfNeeded();
  ASSERT_TRUE(table.cellForRow(ui::IndexPath::forRow(1, 0)));
  EXPECT_EQ(table.cellForRow(ui::IndexPath::forRow(1, 0))->frame().y(), ZATeamListViewCell::rowHeight());
  EXPECT_EQ(screen->navigationItem()->title(), "张伟的小组");
  auto first =
      std::dynamic_pointer_cast<ZATeamListViewCell>(screen->cellForRow(table, ui::IndexPath::forRow(0, 0)));
  EXPECT_TRUE(
      std::dynamic_pointer_cast<ZATeamListViewCell>(screen->cellForRow(table, ui::IndexPath::forRow(2, 0)))
          ->button()
          .isHidden());
  screen->addTeamClicked(*first);
  settle();
  EXPECT_EQ(screen->groups().getJsonForIndex(0).getIntForKey("join"), 1);
  EXPECT_EQ(screen->groups().getJsonForIndex(1).getIntForKey("join"), 0);
  EXPECT_TRUE(overlayShows("加入成功"));
}

TEST_F(GroupScreenTest, AnAdministratorRemovesAMemberAndStaysInTheGroup) {
  auto info = openScreen<ZATeamDetailInfoViewController>("ZATeamDetailInfoViewController",
                                                         json(R"({"gid":"101","notice":""})"));
  ASSERT_TRUE(info);
  auto& table = info->infoTableView();
  EXPECT_EQ(info->numberOfSections(table), 3);  // an administrator sees the notice
  table.reloadData();
  (void)info->cellForRow(table, ui::IndexPath::forRow(0, 2));
  // The tiles are read after the member row's cell has been asked for; that call's result is
  // dropped because only its effect on the tiles matters. Six tiles are a preview, as the members
  // list opened below starts with ten.
  EXPECT_EQ(info->memberTiles().size(), 6u);
  EXPECT_TRUE(info->joinButton().isHidden());
  EXPECT_FALSE(info->exitButton().isHidden());
  // Kept as a copy, because the label changes once the removal succeeds. The later comparison uses
  // std::stoi, so the text has to begin with the number.
  std::string before = info->peopleNumLabel().text();

  // Section 2 holds the member row, and selecting it pushes the members list. The 0.35 seconds
  // move the manual clock through the push before settle() waits for the list's data.
  info->didSelectRow(table, ui::IndexPath::forRow(0, 2));
  advance(0.35);
  settle();
  auto members = std::dynamic_pointer_cast<ZATeamFriendListViewController>(stack_->currentWidget());
  ASSERT_TRUE(members);
  auto& list = members->tableView();
  ASSERT_EQ(members->array().size(), 10u);
  EXPECT_FALSE(members->settingsButton()->isHidden());
  EXPECT_FALSE(members->canEditRow(0));  // the user's own row
  EXPECT_FALSE(members->canEditRow(1));  // the other administrator
  // Row 2 is the first one that may be removed, which is why both removals below use it.
  ASSERT_TRUE(members->canEditRow(2));
  members->rightButtonClicked();
  ASSERT_TRUE(members->editing());

  // The first removal fails: the row comes back and the user is told.
  std::string name = ZEJson::jsonWithObject(members->array()[2]).getStringForKey("name");
  // Only the first request under this path fails. The fault is then used up, so the second removal
  // goes through without the faults being reset. It is set here, after the pages have loaded, so
  // that the removal is the request it hits.
  server_->setFaults({.failFirst = 1, .pathPrefix = "/mobile/agent3.json"});
  members->deleteRow(2);
  ASSERT_TRUE(members->alert());
  EXPECT_EQ(members->alert()->message(), "将" + name + "移出小组？");
  members->clickedButtonAtIndex(*members->alert(), members->alert()->firstOtherButtonIndex());
  // The row leaves the list on confirmation, before the server has answered: 10 becomes 9 at once.
  // The failed answer puts it back, hence 10 after settle().
  EXPECT_EQ(members->array().size(), 9u);
  settle();
  EXPECT_EQ(members->array().size(), 10u);
  EXPECT_TRUE(overlayShows("移出失败"));
  advance(2.5);

  members->deleteRow(2);
  members->clickedButtonAtIndex(*members->alert(), members->alert()->firstOtherButtonIndex());
  settle();
  EXPECT_EQ(members->array().size(), 9u);
  // The page beneath shows the removal as such and keeps its member's bar.
  EXPECT_TRUE(overlayShows("删除成功"));
  EXPECT_FALSE(info->exitButton().isHidden());
  // The info page was not reopened. It lies under the members list and follows the removal from
  // there, so a label of 30 would now read 29.
  EXPECT_EQ(std::stoi(info->peopleNumLabel().text()), std::stoi(before) - 1);

  // The next page follows on from what is held, without a gap.
  list.setContentOffset({0, std::max(0.0, list.contentSize().height - list.bounds().height())});
  list.layoutIfNeeded();
  members->scrollViewDidEndDecelerating(list);
  settle();
  // Nine members are held after the removal, so at least nine more must have come. The set below
  // then catches repeats: a member delivered in both pages would make it smaller than the array.
  EXPECT_GE(members->array().size(), 18u);
  std::set<std::string> uids;
  for (const auto& m : members->array()) uids.insert(ZEJson::jsonWithObject(m).getIdForKey("uid").text());
  EXPECT_EQ(uids.size(), members->array().size());
}

TEST_F(GroupScreenTest, LikersOfATopicComeInOneListWithoutPaging) {
  // The like is sent first so that the topic has exactly one liker. That liker turns out to be
  // kDemoUid, the task's id, and not the "10002" passed as uid in the arguments.
  auto like = ZETask::createWithSender(nullptr, std::string_view("ZATeamLikeTopicData"), 0, kDemoUid);
  like->setArgDict(base::Dictionary::make({{"uid", "10002"}, {"topicid", "7005"}, {"gid", "101"}}));
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(like));
  settle();
  auto likers = openScreen<ZATeamFriendListViewController>(
      "ZATeamFriendListViewController",
      json(R"({"title":"赞过的人","gid":"101","type":1,"topicid":"7005"})"));
  ASSERT_TRUE(likers);
  ASSERT_EQ(likers->array().size(), 1u);
  EXPECT_EQ(likers->numberOfRows(likers->tableView(), 0), 1);  // no load-more row
  EXPECT_TRUE(likers->settingsButton()->isHidden());
  // Kept under the topic, not beside every other topic's likers.
  EXPECT_EQ(held("ZATeamGetLikeTopicList", 7005).getJsonForKey("data").getJsonForKey("like_user").count(),
            1u);
  EXPECT_EQ(held("ZATeamGetLikeTopicList", 0).getJsonForKey("data").getJsonForKey("like_user").count(), 0u);
  likers->didSelectRow(likers->tableView(), ui::IndexPath::forRow(0, 0));
  EXPECT_EQ(top(), "ZAProfileViewController");
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getIdForKey("UNIVIEW_USER_UID").value(), kDemoUid);
}

TEST_F(GroupScreenTest, LeavingAGroupFromItsPageSwitchesTheBarAndTheLists) {
  auto info =
      openScreen<ZATeamDetailInfoViewController>("ZATeamDetailInfoViewController", json(R"({"gid":"104"})"));
  ASSERT_TRUE(info);
  // Two sections here against three for group 101: the notice section is missing because the user
  // is not an administrator of this group.
  EXPECT_EQ(info->numberOfSections(info->infoTableView()), 2);
  ASSERT_FALSE(info->exitButton().isHidden());
  info->exitButtonPressed();
  ASSERT_TRUE(info->quitSheet());
  info->clickedButtonAtIndex(*info->quitSheet(), info->quitSheet()->cancelButtonIndex());
  // Asked without settle() in between on purpose. settle() waits until the engine is idle, so
  // after it this check would pass even if cancelling had sent a request.
  EXPECT_TRUE(engineIdle());
  info->exitButtonPressed();
  info->clickedButtonAtIndex(*info->quitSheet(), info->quitSheet()->destructiveButtonIndex());
  settle();
  EXPECT_TRUE(overlayShows("退出成功"));
  EXPECT_FALSE(info->joinButton().isHidden());
  // The bar is not the only thing to change: the held member data of the group must say "0" too,
  // since other screens can read it from there.
  EXPECT_EQ(std::string(held(ZATeamGetGroupMember::kCategory, 104)
                            .getJsonForKey("data")
                            .getJsonForKey("ginfo")
                            .getStringForKey("join")),
            "0");
  advance(1.5);
  info->joinButtonPressed();
  settle();
  EXPECT_TRUE(overlayShows("加入成功"));
  EXPECT_FALSE(info->exitButton().isHidden());
}

TEST_F(GroupScreenTest, TheNoticeEditorKeepsToThirtyAndSendsThroughTheQueue) {
  std::vector<std::shared_ptr<ZETask>> queued;
  // Takes the place of the real upload queue: the task is kept, and true reports it as accepted,
  // so nothing reaches the server until the test passes the task to the engine itself. The handler
  // is static and refers to the local vector, so the last line of the test installs the regular
  // handlers again.
  ZETask::setUploadQueueHandler([&](const ZETask::TaskRef& task, ZETask::UploadQueueCompletion) {
    queued.push_back(task);
    return true;
  });
  auto presenter = std::make_shared<ui::ViewController>();
  window_->addSubview(presenter->view());
  // The back button closes the editor without sending.
  auto left = ZATeamEditNoticeViewController::presentFromController(presenter, "101", "");
  settle();
  ASSERT_TRUE(presenter->presentedViewController());
  left->leftButtonClicked();
  settle();
  EXPECT_FALSE(presenter->presentedViewController());
  auto editor =
      ZATeamEditNoticeViewController::presentFromController(presenter, "101", "为你的小组编辑一条公告吧~");
  settle();
  auto& text = editor->inputTextView();
  // The notice passed in is shown as a placeholder, not as text, so the editor starts out empty.
  EXPECT_EQ(text.placeholder(), "为你的小组编辑一条公告吧~");
  std::string thirty = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
  // Ranges count characters, while substr() counts bytes. Each of these characters takes 3 bytes
  // in UTF-8, so substr(0, 29 * 3) is 29 characters. One more makes 30 and is allowed; 28 plus 3
  // makes 31 and is refused as a whole. In the last case the selection is not taken off: 30 plus 2
  // is over the limit, although the text would end up at 30 again.
  struct Case {
    std::string current;
    ui::TextRange range;
    std::string replacement;
    bool allowed;
  } cases[] = {
      {"", {0, 0}, "周末聚会", true},
      {thirty, {30, 0}, "多", false},
      {thirty, {0, 1}, "", true},  // deleting is always fine
      {thirty.substr(0, 29 * 3), {29, 0}, "多", true},
      {thirty.substr(0, 28 * 3), {28, 0}, "一二三", false},  // a paste past the limit, whole
      {thirty, {0, 2}, "换掉", false},                       // replacing a selection of its length
  };
  for (const auto& c : cases) {
    text.setText(c.current);
    // The editor is only asked; the text stays as it is. Each case therefore sets its own starting
    // text.
    EXPECT_EQ(editor->shouldChangeText(text, c.range, c.replacement), c.allowed) << c.replacement;
  }
  text.setText("周六七点老地方见");
  editor->textViewDidChange(text);
  // The label shows what is left: 8 characters are in, and 30 - 8 = 22. The change callback is
  // called by hand after the text was set from code.
  EXPECT_EQ(editor->label().text(), "22");
  // The return key never breaks the line: it asks to send.
  EXPECT_FALSE(editor->shouldChangeText(text, {8, 0}, "\n"));
  ASSERT_TRUE(editor->alert());
  editor->clickedButtonAtIndex(*editor->alert(), editor->alert()->firstOtherButtonIndex() + 1);  // 取消
  EXPECT_TRUE(queued.empty());
  // The button asks for confirmation just as the return key does. Nothing is queued until the
  // alert's first other button is pressed.
  editor->rightButtonClicked();
  editor->clickedButtonAtIndex(*editor->alert(), editor->alert()->firstOtherButtonIndex());
  ASSERT_EQ(queued.size(), 1u);
  settle();
  // Closing does not wait for the upload: the task has only been handed to the queue and no answer
  // has come.
  EXPECT_FALSE(presenter->presentedViewController()) << "确定 closes the editor";
  ZEJson args = ZEJson::jsonWithObject(base::Value(queued[0]->argDict()));
  EXPECT_EQ(std::string(args.getStringForKey("content")), "周六七点老地方见");
  EXPECT_EQ(std::string(args.getStringForKey("gid")), "101");
  EXPECT_EQ(args.getLongLongForKey("uid"), kDemoUid);

  // When the queue's upload succeeds, the held detail shows the notice.
  auto detail = ZETask::createWithSender(nullptr, std::string_view(ZATeamGetGroupDetail::kCategory), 0, 101);
  // The group's detail has to be held before the upload succeeds, because the check below looks
  // for the new notice inside that held detail.
  detail->setArgDict(base::Dictionary::make({{"gid", "101"}, {"uid", "10001"}}));
  ZEEngine::sharedInstance().addTask(detail);
  settle();
  // Plays the queue's part by sending the very task it was given.
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(queued[0]));
  settle();
  EXPECT_EQ(std::string(held(ZATeamGetGroupDetail::kCategory, 101)
                            .getJsonForKey("data")
                            .getJsonForKey("bulletin_list")
                            .getStringForIndex(0)),
            "周六七点老地方见");
  ZEUploadQueueItemsManager::installHandlers();
}

TEST_F(GroupScreenTest, TheGroupHomeOpensItsCategories) {
  auto home = openScreen<ZATeamHomePageViewController>("ZATeamHomePageViewController", base::Value());
  ASSERT_TRUE(home);
  EXPECT_FALSE(home->welcomeMode());
  auto& table = home->homeTableView();
  ASSERT_EQ(home->numberOfRows(table, 0), GroupRoutes::kCategories);
  EXPECT_FALSE(home->recommendNumLabel(0).text().empty());
  home->didSelectRow(table, ui::IndexPath::forRow(2, 0));
  EXPECT_EQ(top(), "ZATeamListViewController");
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getIntForKey("type"), 2);
  EXPECT_EQ(std::string(ZEJson::jsonWithObject(topData()).getStringForKey("cateid")), "3");
  // Back to the home page without animation, so that the next selection starts from it and top()
  // shows the newly opened screen.
  stack_->popWidget(stack_->currentWidget().get(), false);
  // The last row is the may-like row: the finder.
  home->didSelectRow(table, ui::IndexPath::forRow(GroupRoutes::kCategories - 1, 0));
  EXPECT_EQ(top(), "ZATeamFindViewController");
}

// Writes extreme unread counts straight into the held category list, refreshes the page and
// compares both badges and the dashboard notice.
TEST_F(GroupScreenTest, TheGroupHomeHoldsItsUnreadCountsWhateverTheServerSends) {
  auto home = openScreen<ZATeamHomePageViewController>("ZATeamHomePageViewController", base::Value());
  ASSERT_TRUE(home);
  int notices = 0;
  // The listener is registered under this fixture and refers to a local counter, so it is removed
  // at the end of the test.
  ZAUtils_EventBus::addEventListener(ZEDashboardViewController::kEventSetNotice, this,
                                     [&](const base::Notification&) { ++notices; });
  constexpr long long kMax = std::numeric_limits<long long>::max(),
                      kMin = std::numeric_limits<long long>::min();
  // Counts may come as numbers or strings. Above 99 a badge reads "99+", and at zero or below it
  // is hidden. The notice must not hang on a plain sum: kMax + 1 does not fit in a long long, and
  // -5 + 3 is negative although the second badge shows 3.
  struct Case {
    base::Value mygroup, mycollect;
    const char *join, *fav;  // "" for a hidden badge
    bool notice;
  } cases[] = {
      {kMax, 1, "99+", "1", true}, {kMin, kMin, "", "", false},
      {"-5", 3, "", "3", true},    {"9223372036854775807", kMax, "99+", "99+", true},
      {0, 0, "", "", false},
  };
  for (const auto& c : cases) {
    held(ZATeamCategoryListData::kCategory, kDemoUid)
        .getJsonForKey("data")
        .setDataForKey(base::Dictionary::make({{"mygroup", c.mygroup}, {"mycollect", c.mycollect}}),
                       "unread_news");
    // Reset just before the refresh, so that only notices from this case are counted.
    notices = 0;
    home->_updateUI();
    auto shown = [](ZAMsgTabNewTagView& badge) {
      return badge.numLabel().isHidden() ? std::string() : std::string(badge.numLabel().text());
    };
    EXPECT_EQ(shown(home->myJoinAlertNum()), c.join) << c.join << " " << c.fav;
    EXPECT_EQ(shown(home->myFavAlertNum()), c.fav) << c.join << " " << c.fav;
    EXPECT_EQ(notices > 0, c.notice) << c.join << " " << c.fav;
  }
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
}

TEST_F(GroupScreenTest, TheGroupHomeHeaderOpensItsScreensAndShowsTheUnreadBadges) {
  registerScreen("ZATeamHomePageViewController",
                 {"ZATeamSearchViewController", "ZATeamListViewController", "ZATeamMyFaveViewController",
                  "ZATeamShakeViewController", "ZATeamDetailViewController"});
  auto home = openScreen<ZATeamHomePageViewController>("ZATeamHomePageViewController", base::Value());
  ASSERT_TRUE(home);
  ASSERT_FALSE(home->welcomeMode());
  // This handle is used for writing further down as well. Values set through it have to show on
  // the page after _updateUI(), so it must refer to the held data and not to a copy.
  ZEJson store = held(ZATeamCategoryListData::kCategory, kDemoUid).getJsonForKey("data");
  std::string firstGid = store.getJsonForKey("recommand_group").getJsonForIndex(0).getStringForKey("gid");
  ASSERT_FALSE(firstGid.empty());
  struct Case {
    const char* control;
    ui::Button* button;  // none: the magnifier in the title bar
    const char* opens;
    std::string title;  // of a group list
    int type;
  };
  // An empty title with type -1 means that the entry data is not checked as a group list. The
  // button pointers belong to the home page, which stays alive under the screens opened from it.
  const Case cases[] = {
      {"magnifier", nullptr, "ZATeamSearchViewController", "", -1},
      {"my groups", &home->entryButton(0), "ZATeamListViewController", "我加入的小组", 0},
      {"collected posts", &home->entryButton(1), "ZATeamMyFaveViewController", "", -1},
      {"often visited", &home->entryButton(2), "ZATeamListViewController", "我常去的小组", 1},
      {"shake", &home->entryButton(3), "ZATeamShakeViewController", "", -1},
      {"first recommended", &home->recommendButton(0), "ZATeamDetailViewController", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    // Sends the touch event instead of calling a handler, so the button's wiring is tested too.
    if (c.button)
      c.button->sendActionsForControlEvents(ui::kTouchUpInside);
    else
      home->searchButtonPressed();
    ASSERT_EQ(top(), c.opens);
    ZEJson data = ZEJson::jsonWithObject(topData());
    if (!c.title.empty()) {
      EXPECT_EQ(std::string(data.getStringForKey("title")), c.title);
      EXPECT_EQ(data.getIntForKey("type"), c.type);
      EXPECT_EQ(std::string(data.getStringForKey("uid")), std::to_string(kDemoUid));
    }
    if (std::string(c.opens) == "ZATeamDetailViewController") {
      EXPECT_EQ(std::string(data.getStringForKey("gid")), firstGid);
    }
    stack_->popWidget(stack_->currentWidget().get(), false);
    advance(0.5);
  }
  // A recommended group without an id opens nothing.
  store.getJsonForKey("recommand_group").getJsonForIndex(1).setDataForKey(base::Value(""), "gid");
  // The id was emptied in the held data after the page was drawn, so the press has to read it at
  // that moment. The home page staying on top shows that nothing was pushed.
  home->recommendButton(1).sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(stack_->currentWidget(), home);

  // The badges of the user's groups and collected posts, from the category list and
  // from the count answer each appearance asks for.
  struct Badges {
    long long mygroup, mycollect;
    const char* join;     // "" hidden
    const char* collect;  // "" hidden
  } badges[] = {{0, 0, "", ""}, {3, 0, "3", ""}, {120, 12, "99+", "12"}};
  auto shown = [](ZAMsgTabNewTagView& badge) {
    return badge.bgImageView().isHidden() ? std::string() : badge.numLabel().text();
  };
  for (const auto& b : badges) {
    SCOPED_TRACE(b.mygroup);
    store.setDataForKey(
        base::Value(base::Dictionary::make({{"mygroup", b.mygroup}, {"mycollect", b.mycollect}})),
        "unread_news");
    home->_updateUI();
    EXPECT_EQ(shown(home->myJoinAlertNum()), b.join);
    EXPECT_EQ(shown(home->myFavAlertNum()), b.collect);
  }
  // Clears what the last case left, "99+" and "12". Without this the old texts could pass for the
  // answer of the request made next.
  home->myJoinAlertNum().setNum(0);
  home->myFavAlertNum().setNum(0);
  home->widgetWillAppear();  // asks the counts again
  settle();
  ZEJson counts =
      held(ZATeamGetNewMsgNumData::kCategory, kDemoUid).getJsonForKey("data").getJsonForKey("msgnum");
  ASSERT_TRUE(counts.json().isDictionary());
  // The expected text is worked out from the counts the server really sent: 0 gives a hidden
  // badge, 99 gives "99" and 100 gives "99+".
  auto badgeText = [](long long n) {
    return n <= 0 ? std::string() : n > 99 ? std::string("99+") : std::to_string(n);
  };
  EXPECT_EQ(shown(home->myJoinAlertNum()), badgeText(counts.getLongLongForKey("join")));
  EXPECT_EQ(shown(home->myFavAlertNum()), badgeText(counts.getLongLongForKey("collect")));
}

class GroupWelcomeTest : public GroupScreenTest {
 protected:
  // The group home of the first-run account (no group joined yet), in its welcome.
  std::shared_ptr<ZATeamHomePageViewController> openWelcome() {
    // The order matters: the peer account is signed in first, then its category list is fetched
    // and settled, and only then the page opens. That way the page finds the list of the new
    // account already held when it picks its mode.
    auto token = server_->database().issueToken(sandbox::DemoWorld::kPeerUid);
    ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(token.token, token.secret,
                                                          std::to_string(sandbox::DemoWorld::kPeerUid));
    auto categories = ZETask::createWithSender(nullptr, std::string_view(ZATeamCategoryListData::kCategory),
                                               0, sandbox::DemoWorld::kPeerUid);
    ZEEngine::sharedInstance().addTask(categories);
    settle();
    return openScreen<ZATeamHomePageViewController>("ZATeamHomePageViewController", base::Value());
  }
  std::string welcomeFlag() {
    return std::string(held(ZATeamCategoryListData::kCategory, sandbox::DemoWorld::kPeerUid)
                           .getJsonForKey("data")
                           .getStringForKey("first"));
  }
};

TEST_F(GroupWelcomeTest, TheWelcomeEndsAtOnceWithNothingChosenElseOnlyWhenItsJoinWentThrough) {
  // With nothing chosen there is nothing to join: the welcome ends at once.
  auto home = openWelcome();
  ASSERT_TRUE(home && home->welcomeMode());
  // Some types are chosen in advance, so each one has to be switched off to get the case with
  // nothing chosen.
  for (const auto& b : home->typeButtonArray()) b->setIsSelected(false);
  home->startExperienceButtonPressed();
  // Checked before settle(), which shows that the mode and the held flag change without waiting
  // for any answer.
  EXPECT_FALSE(home->welcomeMode());
  EXPECT_EQ(welcomeFlag(), "0");
  settle();
  EXPECT_FALSE(overlayShows("加入成功"));
  EXPECT_EQ(home->numberOfRows(home->homeTableView(), 0), GroupRoutes::kCategories);

  // Still in no group, the server asks for the welcome again.
  stack_->popWidget(home.get(), false);
  // Signs in and fetches the category list again, so that the "0" just written to the held data
  // gives way to the server's own state.
  home = openWelcome();
  ASSERT_TRUE(home);
  ASSERT_TRUE(home->welcomeMode());
  ASSERT_EQ(home->typeButtonArray().size(), 9u);
  int chosen = 0;
  for (const auto& b : home->typeButtonArray()) chosen += b->isSelected() ? 1 : 0;
  EXPECT_EQ(chosen, 3);
  std::string ids = home->selectedGroupIds();
  // The ids are joined by commas, so three chosen types give two of them, as in "1,2,3".
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ','), 2);

  // Set only after openWelcome() has settled, so that the join is the request that fails and not
  // the loading of the page. The welcome must stay then, which lets the user press again; the
  // second join succeeds because the fault is used up.
  server_->setFaults({.failFirst = 1, .pathPrefix = "/mobile/agent3.json"});
  home->startExperienceButtonPressed();
  settle();
  EXPECT_TRUE(home->welcomeMode());
  EXPECT_TRUE(overlayShows("加入失败"));
  advance(2.5);

  home->startExperienceButtonPressed();
  settle();
  EXPECT_FALSE(home->welcomeMode());
  EXPECT_EQ(welcomeFlag(), "0");
  EXPECT_EQ(home->numberOfRows(home->homeTableView(), 0), GroupRoutes::kCategories);
}

}  // namespace
}  // namespace group_screen_test
