// The group finder and the group search against the sandbox: the finder's
// sections, its reload rule and its sliding bar; the search screen's states, its
// footer and keyboard, joining from its rows; and the search data with its join
// mark matched on the whole group id.

#include <gtest/gtest.h>

#include "GroupSandbox.h"
#include "GroupScreens.h"
#include "frame/ZACommonImageView.h"
#include "groups/ZATeamFindViewController.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamSearchViewController.h"

namespace group_screen_test {
namespace {

// The prefix limits the fault to API calls, so a request for anything else does not use it up.
// Tests clear the faults again with setFaults({}).
sandbox::SandboxServer::Faults failNextCall() {
  return {.failFirst = 1, .pathPrefix = "/mobile/agent3.json"};
}

// Opens the finder on the test stack and offers two ways to drive it: over the sandbox, or with an
// answer written straight into the store.
class GroupFindTest : public GroupScreenTest {
 protected:
  std::shared_ptr<ZATeamFindViewController> openFinder() {
    return openScreen<ZATeamFindViewController>("ZATeamFindViewController", {});
  }
  // Pops the screen on top and answers whether the finder, back on top, asked again.
  bool reloadsWhenBack(ZATeamFindViewController& finder) {
    // The observer is added before the pop, so a request made while the finder is coming back is
    // heard too.
    auto heard = std::make_shared<engine_test::RecordingObserver>();
    ZEEngine::sharedInstance().addDataObserver(heard, ZATeamGetInterestingGroups::kCategory);
    stack_->popWidget(stack_->currentWidget().get(), false);
    settle();
    ZEEngine::sharedInstance().removeDataObserver(heard);
    // Only a task that names this finder among its senders counts; the same category asked for by
    // someone else does not.
    for (const auto& e : heard->events())
      if (e.task->senders()->contains(&finder)) return true;
    return false;
  }
  // Puts the answer into the held interesting groups and rebuilds the sections.
  static void answer(ZATeamFindViewController& finder, const char* text) {
    // No server is involved. The JSON goes into the shared store under the demo user's id, and
    // getTeamData makes the finder read it from there.
    auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetInterestingGroups::kCategory);
    auto task = ZETask::createWithSender(nullptr, std::string_view(ZATeamGetInterestingGroups::kCategory), 0,
                                         kDemoUid);
    data->processJson(ZEJson::jsonWithJsonString(std::string(text)), task);
    finder.getTeamData();
  }
};

TEST_F(GroupFindTest, TheSectionsFollowTheAnswerInTheirFixedOrder) {
  auto finder = openFinder();
  ASSERT_TRUE(finder);
  // The opening request has been answered by now, with groups for all three sections.
  EXPECT_EQ(finder->sectionArray(), (std::vector<std::string>{"热门小组", "常去的小组", "猜你喜欢"}));
  auto& table = finder->tableView();
  ASSERT_EQ(finder->numberOfSections(table), 3);
  // One row per section holds the whole strip.
  auto cell = std::dynamic_pointer_cast<ZATeamFindTableViewCell>(
      finder->cellForRow(table, ui::IndexPath::forRow(0, 1)));
  ASSERT_TRUE(cell);
  // Section 1 holds the groups often visited; the strip must show one view for each of them.
  std::size_t n = finder->dataArray()[1].count();
  EXPECT_EQ(cell->scrollView().subviews().size(), n);
  // 8 points of margin and 70 for each group: three groups make 8 + 210 = 218.
  EXPECT_EQ(cell->scrollView().contentSize().width, 8 + 70.0 * n);
  auto header = std::dynamic_pointer_cast<ZATeamFindSectionHeaderView>(finder->viewForHeader(table, 2));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->title(), "猜你喜欢");

  // "hot", "history" and "favorite" feed the three titles in that order. An empty list, a missing
  // "data" and a value that is no list ("x") give no section. The last case names "history" before
  // "hot" and still gets the hot section first.
  struct Case {
    const char* answer;
    std::vector<std::string> sections;
  } cases[] = {
      {R"({"ret":1,"data":{"hot":[],"history":[],"favorite":[]}})", {}},
      {R"({"ret":1})", {}},
      {R"({"ret":1,"data":{"favorite":[{"gid":"1","name":"a"}],"hot":"x"}})", {"猜你喜欢"}},
      {R"({"ret":1,"data":{"history":[{"gid":"1"}],"hot":[{"gid":"2"}]}})", {"热门小组", "常去的小组"}},
  };
  for (const auto& c : cases) {
    // All cases use the same finder, so each rebuild must also drop the sections of the one
    // before.
    answer(*finder, c.answer);
    EXPECT_EQ(finder->sectionArray(), c.sections) << c.answer;
    // The two arrays run in parallel: the groups at an index belong to the title at that index.
    EXPECT_EQ(finder->dataArray().size(), c.sections.size());
  }
}

// Fails the first load with nothing cached, lets a second succeed, then fails a third, which must
// leave the sections alone.
TEST_F(GroupFindTest, AFailedReloadShowsTheEarlierGroupsOrNone) {
  auto& data = *ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetInterestingGroups::kCategory);
  // Groups kept from an earlier test would otherwise fill the sections despite the failure.
  data.clearAllCache();
  // Set before the screen opens, because opening it already sends the request.
  server_->setFaults(failNextCall());
  auto finder = openFinder();
  EXPECT_TRUE(finder->sectionArray().empty());
  // The refresh state has to end on failure as well, or the table would go on showing it.
  EXPECT_FALSE(finder->tableView().refreshing());
  server_->setFaults({});
  finder->tableViewNeedRefresh(finder->tableView());
  settle();
  ASSERT_EQ(finder->sectionArray().size(), 3u);
  server_->setFaults(failNextCall());
  finder->tableViewNeedRefresh(finder->tableView());
  settle();
  server_->setFaults({});
  // The three sections come from the successful load in between.
  EXPECT_EQ(finder->sectionArray().size(), 3u);
  EXPECT_FALSE(finder->tableView().refreshing());
}

// The rule hangs on a static flag: at 1 the finder asks again when it comes back on top, at 0 it
// does not.
TEST_F(GroupFindTest, ItReloadsWhenBackFromTheShakeButNotFromAGroupOrAWholeList) {
  auto finder = openFinder();
  ASSERT_EQ(ZATeamFindViewController::isNeedRefresh(), 1);
  // Opening the shake screen leaves the flag alone, so the return asks again.
  finder->bottomButtonDidPressed(finder->bottomView().button());
  EXPECT_EQ(top(), "ZATeamShakeViewController");
  EXPECT_TRUE(reloadsWhenBack(*finder));

  // A tap on the second group of the hot strip opens its page.
  auto cell = std::dynamic_pointer_cast<ZATeamFindTableViewCell>(
      finder->cellForRow(finder->tableView(), ui::IndexPath::forRow(0, 0)));
  // The index counts from 0, so 1 is the second group, the one read from dataArray()[0] below.
  cell->clicked(1);
  EXPECT_EQ(top(), "ZATeamDetailViewController");
  ZEJson group = finder->dataArray()[0].getJsonForIndex(1);
  ZEJson opened = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(std::string(opened.getStringForKey("gid")), std::string(group.getStringForKey("gid")));
  // The page receives the group's "name" under the key "title".
  EXPECT_EQ(std::string(opened.getStringForKey("title")), std::string(group.getStringForKey("name")));
  // The tap cleared the flag, which is why the return that follows asks for nothing.
  EXPECT_EQ(ZATeamFindViewController::isNeedRefresh(), 0);
  EXPECT_FALSE(reloadsWhenBack(*finder));

  // The section title pressed, then the title and type handed to the list screen. Only the often
  // visited groups get a longer title there than in the finder.
  struct Case {
    const char* section;
    const char* title;
    int type;
  } cases[] = {{"热门小组", "热门小组", 3}, {"常去的小组", "我常去的小组", 1}, {"猜你喜欢", "猜你喜欢", 4}};
  for (const auto& c : cases) {
    // The flag is static and still 0 from the tap. Setting it to 1 each time makes sure that a
    // missing reload is due to this press.
    ZATeamFindViewController::setIsNeedRefresh(1);
    auto header = std::make_shared<ZATeamFindSectionHeaderView>(gfx::Rect(0, 0, 320, 27));
    // The finder tells the sections apart by the header's title, so a header made here serves as
    // well as one from the table.
    header->setTitle(c.section);
    finder->didPressButton(*header);
    ASSERT_EQ(top(), "ZATeamListViewController");
    ZEJson list = ZEJson::jsonWithObject(topData());
    EXPECT_EQ(std::string(list.getStringForKey("title")), c.title);
    EXPECT_EQ(list.getIntForKey("type"), c.type);
    EXPECT_EQ(std::string(list.getStringForKey("uid")), std::to_string(kDemoUid));
    EXPECT_FALSE(reloadsWhenBack(*finder)) << c.section;
  }
}

// The bar has two places, h - 114 when shown and h - 64 when slid away, 50 points lower. On a
// screen 480 high these are 366 and 416.
TEST_F(GroupFindTest, TheBarSlidesAwayDownwardsAndBackUpwards) {
  auto finder = openFinder();
  auto& table = finder->tableView();
  auto& bar = finder->bottomView();
  double h = ui::Screen::main().bounds().height();
  ASSERT_EQ(bar.frame().y(), h - 114);
  // Sets the offset and then calls the scroll callback by hand, as no finger moves the table here.
  auto scrollTo = [&](double y) {
    table.setContentOffset({0, y});
    finder->scrollViewDidScroll(table);
  };
  // Each drag notes the offset it starts from, here 0; later offsets are compared with it.
  finder->scrollViewWillBeginDragging(table);
  scrollTo(40);
  EXPECT_EQ(bar.frame().y(), h - 64);
  finder->scrollViewWillBeginDragging(table);
  // The noted offset, despite the name: the second drag began at 40.
  EXPECT_EQ(finder->lastIndexPath(), 40);
  // One point less than the start is enough to count as upwards.
  scrollTo(39);
  EXPECT_EQ(bar.frame().y(), h - 114);
  // Pulling past the top gives a negative offset, and the bar must stay in place.
  scrollTo(-20);
  EXPECT_EQ(bar.frame().y(), h - 114);
}

// Flag 0 hides the badge. Flag 7 has no picture, so its badge view is visible but empty, which is
// why visibility and picture are checked apart.
TEST_F(GroupFindTest, AStripGroupShowsItsBadgeOnlyForAKnownFlag) {
  struct Case {
    int flag;
    bool shown;
    bool pictured;
  } cases[] = {{0, false, false}, {2, true, true}, {7, true, false}};
  for (const auto& c : cases) {
    // A new view for each case, so no badge is left over from the one before.
    auto view = std::make_shared<ZATeamFindView>(gfx::Rect(0, 0, 62, 80));
    view->setData(detail_page_test::json(R"({"gid":"1","name":"猫咪小组","icon":"","flag":)" +
                                         std::to_string(c.flag) + "}"));
    EXPECT_EQ(view->label().text(), "猫咪小组");
    EXPECT_EQ(!view->labelImageView().isHidden(), c.shown) << c.flag;
    EXPECT_EQ(!view->labelImageView().image().isNull(), c.pictured) << c.flag;
  }
}

// ---- Search ----

class GroupSearchTest : public GroupScreenTest {
 protected:
  std::shared_ptr<ZATeamSearchViewController> openSearch() {
    return openScreen<ZATeamSearchViewController>("ZATeamSearchViewController", {});
  }
  // Calls the screen as the search bar does when the return key is pressed; the text need not
  // stand in the field.
  void returnKey(ZATeamSearchViewController& screen, const std::string& text) {
    screen.zaSearchViewFinishInputKeyword(screen.searchBar(), text);
  }
  // Answers -1 when the group is not in the list, so callers check the row before using it as an
  // index.
  static int rowOf(ZATeamSearchViewController& screen, std::int64_t gid) {
    for (std::size_t i = 0; i < screen.teamListArray().size(); ++i)
      if (screen.teamListArray()[i].getIdForKey("gid").value() == gid) return static_cast<int>(i);
    return -1;
  }
  // Asks the screen for the cell again on each call, so it shows the data as they are now.
  static std::shared_ptr<ZATeamSearchTableViewCell> row(ZATeamSearchViewController& screen, int i) {
    return std::dynamic_pointer_cast<ZATeamSearchTableViewCell>(
        screen.cellForRow(screen.teamListTableView(), ui::IndexPath::forRow(i, 0)));
  }
  // The keyboard is taken to be up while the search field is first responder.
  static bool keyboardUp(ZATeamSearchViewController& screen) {
    return screen.searchBar().inputTextFiled().isFirstResponder();
  }
};

// searchState is 5 while the hot groups are shown, 1 while a search is on its way and 2 once it
// has ended, whether it found something or not.
TEST_F(GroupSearchTest, SearchesMoveThroughTheStatesWithTheFooterAndKeyboard) {
  auto screen = openSearch();
  ASSERT_TRUE(screen);
  auto& table = screen->teamListTableView();
  EXPECT_EQ(screen->searchState(), 5);
  EXPECT_EQ(screen->teamListArray().size(), 10u);  // the hot groups
  EXPECT_FALSE(table.tableFooterView());
  EXPECT_TRUE(table.refreshHeaderView().isHidden());

  returnKey(*screen, "火锅");
  // Checked before settle, while the answer is still outstanding.
  EXPECT_EQ(screen->searchState(), 1);
  EXPECT_TRUE(overlayShows("正在加载"));
  settle();
  EXPECT_EQ(screen->searchState(), 2);
  EXPECT_FALSE(overlayShows("正在加载"));
  EXPECT_EQ(screen->teamListArray().size(), 3u);
  EXPECT_FALSE(table.tableFooterView());

  // Nothing found: the footer, and the keyboard comes up.
  screen->searchBar().inputTextFiled().resignFirstResponder();
  // The field gave up the keyboard just before, so finding it up afterwards is the work of the
  // empty result.
  returnKey(*screen, "没有这个小组");
  settle();
  EXPECT_TRUE(screen->teamListArray().empty());
  // Compares addresses: the table must hold the screen's own footer view and not one that looks
  // like it.
  EXPECT_EQ(table.tableFooterView().get(), &screen->footerView());
  EXPECT_EQ(screen->footerView().label().text(), ZATeamSearchViewController::kNoResult);
  EXPECT_TRUE(keyboardUp(*screen));

  // Found again: no footer, and the keyboard is not raised; a drag lowers it.
  screen->searchBar().inputTextFiled().resignFirstResponder();
  returnKey(*screen, "手账");
  settle();
  EXPECT_EQ(screen->teamListArray().size(), 3u);
  EXPECT_FALSE(table.tableFooterView());
  EXPECT_FALSE(keyboardUp(*screen));
  screen->searchBar().inputTextFiled().becomeFirstResponder();
  // Any scroll callback lowers the keyboard; the offset need not have changed.
  screen->scrollViewDidScroll(table);
  EXPECT_FALSE(keyboardUp(*screen));

  // An empty field searches too; a failure looks like nothing found.
  returnKey(*screen, "");
  settle();
  EXPECT_EQ(screen->searchKeyWord(), "");
  EXPECT_TRUE(table.tableFooterView());
  // Fills the list first, so that the failing search after it has rows to lose.
  returnKey(*screen, "手账");
  settle();
  server_->setFaults(failNextCall());
  returnKey(*screen, "手账");
  settle();
  server_->setFaults({});
  EXPECT_EQ(screen->searchState(), 2);
  // The rows of the last good search are gone, unlike in the finder, where a failure keeps the
  // earlier groups.
  EXPECT_TRUE(screen->teamListArray().empty());
  EXPECT_TRUE(table.tableFooterView());
  EXPECT_TRUE(overlays().empty());

  // The clear button empties the list for good: the hot groups do not come back.
  returnKey(*screen, "手账");
  settle();
  screen->searchBar().inputTextFiled().resignFirstResponder();
  // The list is empty here as after a search without a match, but no footer may appear, since
  // nothing was searched for.
  screen->zaSearchViewShouldDeleteKeyword(screen->searchBar(), true);
  settle();
  EXPECT_TRUE(screen->teamListArray().empty());
  EXPECT_FALSE(table.tableFooterView());
  EXPECT_TRUE(keyboardUp(*screen));
  EXPECT_EQ(screen->searchState(), 2);

  // Leaving empties the search store.
  returnKey(*screen, "手账");
  settle();
  stack_->popWidget(screen.get(), false);
  // Gives the popped screen time to go away before the store is read.
  advance(0.5);
  EXPECT_EQ(held(ZATeamSearchListData::kCategory, kDemoUid).count(), 0u);
}

TEST_F(GroupSearchTest, AnEmptyHotListShowsNoFooterAndRaisesTheKeyboard) {
  // The hot list is asked for on opening, so the fault must be in place first.
  server_->setFaults(failNextCall());
  auto screen = openSearch();
  server_->setFaults({});
  EXPECT_EQ(screen->searchState(), 5);
  EXPECT_TRUE(screen->teamListArray().empty());
  // With the state at 5 no search has been made, so the footer that says nothing was found stays
  // off; the keyboard still comes up.
  EXPECT_FALSE(screen->teamListTableView().tableFooterView());
  EXPECT_TRUE(keyboardUp(*screen));
}

// Joins an open group through the real button and then tries an invitation-only one, both from the
// results of one search.
TEST_F(GroupSearchTest, AJoinFromTheResultsMarksTheRowAndARefusalIsShown) {
  auto screen = openSearch();
  returnKey(*screen, "火锅");
  settle();
  // Looked up by group id, as the position among the results is not fixed by the test.
  int open = rowOf(*screen, 126);
  ASSERT_GE(open, 0);
  auto cell = row(*screen, open);
  ASSERT_FALSE(cell->addButton().isHidden());
  EXPECT_TRUE(cell->arrow().isHidden());
  // Sends the touch event itself, so the way from the button to the screen's handler is covered
  // too.
  cell->addButton().sendActionsForControlEvents(ui::kTouchUpInside);
  // Shown while the join is on its way; settle then lets the answer replace it.
  EXPECT_TRUE(overlayShows("正在加入"));
  settle();
  EXPECT_TRUE(overlayShows("加入成功"));
  // Back to the results after the hot list's own mark came by.
  EXPECT_EQ(screen->searchState(), 2);
  ASSERT_EQ(screen->teamListArray().size(), 3u);
  // Looked up again, because the list may have been rebuilt by the join.
  open = rowOf(*screen, 126);
  EXPECT_EQ(std::string(screen->teamListArray()[open].getStringForKey("join")), "1");
  EXPECT_TRUE(row(*screen, open)->addButton().isHidden());
  EXPECT_FALSE(row(*screen, open)->arrow().isHidden());
  // The success message goes away by itself once this time has passed.
  advance(1.5);
  EXPECT_TRUE(overlays().empty());

  // A group that takes invitations only: its message in an alert, and the row keeps "加入".
  int closed = rowOf(*screen, GroupRoutes::kInviteOnlyGid);
  ASSERT_GE(closed, 0);
  // Calls the handler with the row's index, the same step the button leads to.
  screen->addButtonPressed(closed);
  settle();
  auto alert = panel<ui::AlertView>();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "这个小组只接受邀请加入");
  EXPECT_FALSE(row(*screen, closed)->addButton().isHidden());
}

// Checks the fixed measures of a row first, then one cell with four different groups.
TEST_F(GroupSearchTest, ResultRowsAreTheSearchRowsWithTheirBadgesAndJoinButton) {
  auto screen = openSearch();
  ASSERT_FALSE(screen->teamListArray().empty());
  auto cell = row(*screen, 0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(screen->heightForRow(screen->teamListTableView(), ui::IndexPath::forRow(0, 0)), 82);
  EXPECT_EQ(cell->reuseIdentifier(), ZATeamSearchViewController::kCellIdentifier);
  // The button ends at x = 305, since 255 + 50 = 305.
  EXPECT_EQ(cell->addButton().frame(), gfx::Rect(255, 29, 50, 25));
  EXPECT_EQ(cell->addButton().title(ui::kStateNormal), "加入");
  // The corner badge sits on the picture's lower right corner.
  EXPECT_EQ(cell->labelImageView().superview(), static_cast<ui::View*>(&cell->logo()));
  // One group and what its row must show. "join" may be a number or a string, and a group without
  // the key is shown as joined, with the arrow and no button.
  struct Case {
    const char* group;
    bool joinButton;
    std::string badge;      // "" hidden
    const char* flagImage;  // none: no badge
  };
  // Unread news show only for a joined group: 5 stays hidden while "join" is 0. Above that, 120 is
  // cut to "99+" and 0 shows nothing.
  const Case cases[] = {
      {R"({"gid":"1","name":"a","join":0,"unread_news":5,"flag":1})", true, "",
       "class_list_icon_excellent@2x.png"},
      {R"({"gid":"2","name":"b","join":"1","unread_news":5,"flag":0})", false, "5", nullptr},
      {R"({"gid":"3","name":"c","unread_news":120,"flag":2})", false, "99+", "class_list_icon_hot@2x.png"},
      {R"({"gid":"4","name":"d","unread_news":0,"flag":3})", false, "", "class_list_icon_recommend@2x.png"},
  };
  // The same cell takes all four groups, as a reused row does, so each setData must undo what the
  // last one set.
  for (const auto& c : cases) {
    cell->setData(detail_page_test::json(c.group));
    EXPECT_EQ(!cell->addButton().isHidden(), c.joinButton) << c.group;
    // Arrow and button exclude each other: the arrow is hidden exactly when the button is shown.
    EXPECT_EQ(cell->arrow().isHidden(), c.joinButton) << c.group;
    EXPECT_EQ(cell->numberOfMessageBg().isHidden(), c.badge.empty()) << c.group;
    if (!c.badge.empty()) {
      EXPECT_EQ(cell->numberOfMessage().text(), c.badge) << c.group;
      // The right edge is the same for "5" and "99+", so a longer number widens the badge to the
      // left.
      EXPECT_EQ(cell->numberOfMessageBg().frame().maxX(), 286) << c.group;
    }
    EXPECT_EQ(cell->labelImageView().isHidden(), c.flagImage == nullptr) << c.group;
  }
  cell->setHighlighted(true);
  EXPECT_FALSE(cell->selectedImageView().isHidden());
  cell->setHighlighted(false);
  EXPECT_TRUE(cell->selectedImageView().isHidden());
}

// The counterpart of the join from the results: here the screen must return to state 5 with all
// ten hot groups.
TEST_F(GroupSearchTest, AJoinFromTheHotListKeepsTheHotList) {
  auto screen = openSearch();
  int open = -1;
  // Takes the first group not yet joined; the loop ends as soon as one is found.
  for (std::size_t i = 0; i < screen->teamListArray().size() && open < 0; ++i)
    if (screen->teamListArray()[i].getIntForKey("join") == 0) open = static_cast<int>(i);
  ASSERT_GE(open, 0);
  // The id is kept because the row number may no longer fit once the join has gone through.
  std::int64_t gid = screen->teamListArray()[open].getIdForKey("gid").value();
  screen->addButtonPressed(open);
  settle();
  EXPECT_EQ(screen->searchState(), 5);
  EXPECT_EQ(screen->teamListArray().size(), 10u);
  EXPECT_EQ(screen->teamListArray()[rowOf(*screen, gid)].getIntForKey("join"), 1);
  EXPECT_TRUE(row(*screen, rowOf(*screen, gid))->addButton().isHidden());
}

}  // namespace
}  // namespace group_screen_test

namespace group_test {
namespace {

constexpr std::int64_t kBig = GroupRoutes::kBigGid;

TEST_F(GroupDataFixture, SearchAsksByTheEncodedNameAndFindsLongIdsWhole) {
  // The name has spaces and an ampersand: the spaces must become %20 and the ampersand %26, or the
  // name would end at it.
  auto search = makeTask(ZATeamSearchListData::kCategory, kDemoUid, args({{"gname", "猫 & 狗"}}));
  EXPECT_NE(rurlOf(search).find("method=bbs.searchGroups&gname=%E7%8C%AB%20%26%20%E7%8B%97&"),
            std::string::npos)
      << rurlOf(search);
  // Only first and further pages ask for anything.
  EXPECT_EQ(rurlOf(makeTask(ZATeamSearchListData::kCategory, kDemoUid, args({{"gname", "x"}}), 2)), "");

  runOk(ZATeamSearchListData::kCategory, kDemoUid, args({{"gname", "手账"}}));
  ZEJson found =
      held(ZATeamSearchListData::kCategory, kDemoUid).getJsonForKey("data").getJsonForKey("group_list");
  ASSERT_EQ(found.count(), 3u);
  // Compared as text, so an id that had been shortened or rewritten would show.
  EXPECT_EQ(std::string(found.getJsonForIndex(2).getStringForKey("gid")),
            std::to_string(GroupRoutes::kBigGid));
}

// 5000000001 - 4294967296 = 705032705. That group stands first in the list, so a comparison on 32
// bits would mark it instead of the right one.
TEST_F(GroupDataFixture, TheSearchJoinMarkMatchesTheWholeGroupId) {
  // 5000000001 and 705032705 share their low 32 bits.
  auto data = category<ZATeamSearchListData>();
  auto first = makeTask(ZATeamSearchListData::kCategory, kDemoUid, args({}));
  ASSERT_TRUE(data->processJson(ZEJson::jsonWithJsonString(std::string(
                                    R"({"ret":1,"data":{"group_list":[{"gid":"705032705","join":0},
                                    {"gid":"5000000001","join":"0"},{"gid":"5000000001","join":0}]}})")),
                                first));
  // Starts listening only now, so the answer put in above is not counted.
  watch({ZATeamSearchListData::kCategory});
  auto join = makeTask("ZATeamJoinGroup", kDemoUid, args({{"TEAM_JOIN_GROUP_IDS", "5000000001"}}));
  // groupIds reads the ids back from the task's text; with a single id the mark is set once.
  for (std::int64_t gid : ZATeamJoinGroup::groupIds(*join))
    ZATeamSearchListData::onJoinGroup(join, gid, kDemoUid);
  ZEJson list =
      held(ZATeamSearchListData::kCategory, kDemoUid).getJsonForKey("data").getJsonForKey("group_list");
  EXPECT_EQ(list.getJsonForIndex(0).getIntForKey("join"), 0);
  // The mark is written as the string "1", whatever type the value had before.
  EXPECT_EQ(std::string(list.getJsonForIndex(1).getStringForKey("join")), "1");
  EXPECT_EQ(list.getJsonForIndex(2).getIntForKey("join"), 0);  // only the first
  // One changed row, one announcement.
  EXPECT_EQ(heard(ZATeamSearchListData::kCategory, kDemoUid), 1u);

  // The quit finds the same first match and writes "0". `list` refers to the held data, so the
  // change can be read without fetching it again.
  ZATeamSearchListData::onQuitGroup(join, kBig, kDemoUid);
  EXPECT_EQ(std::string(list.getJsonForIndex(1).getStringForKey("join")), "0");
  // An answer that is not an object is refused.
  EXPECT_FALSE(data->processJson(ZEJson::jsonWithJsonString(std::string("[1]")), first));
}

}  // namespace
}  // namespace group_test
