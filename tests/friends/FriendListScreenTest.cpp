/*
 * Opens the friend list screen on a held or answering test server and checks what it shows: the
 * loading state, the sorted sections, the birthday strip, the search and the profile a row leads
 * to. Each test settles the cached friends before openList(), because the screen shows a cached
 * list at once and the loading view only without one. holdCalls() keeps the refresh unanswered so
 * that this first state can be examined; releaseCalls() lets the answer in, and waitUi() waits for
 * its effect. When an action opens another screen, top() gives its name and topData() the values
 * passed to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FriendsTestSupport.h"
#include "friends/ZAFriendListViewController.h"
#include "friends/ZAPinyinHelper.h"

// The friend list screen against the demo user's friends from the sandbox.

namespace {

using friends_test::FriendsScreenTest;
using friends_test::oneLetterFriends;

class FriendListScreenTest : public FriendsScreenTest {
 protected:
  std::shared_ptr<ZAFriendListViewController> openList() {
    return open<ZAFriendListViewController>("ZAFriendListViewController");
  }
  // Keeps the order of the records, so a comparison with a literal list checks the sorting as well
  // as the members.
  static std::vector<std::string> names(const std::vector<base::Value>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(FriendSections::nameOf(r));
    return out;
  }
  std::string topString(const char* key) {
    return std::string(ZEJson::jsonWithObject(topData()).getStringForKey(key));
  }
};

TEST_F(FriendListScreenTest, AnEmptyCacheShowsLoadingThenTheAnswersSectionsIndexAndBirthdays) {
  // Must come before openList(): an answer that arrived first would hide the loading view before
  // it could be checked.
  server_->holdCalls();
  auto screen = openList();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->loadingView().isHidden());
  EXPECT_TRUE(screen->sendGiftButton().isHidden());
  // Without birthdays the header is 45 high; the answer's folded strip raises it to 195 below.
  EXPECT_EQ(screen->myFriendTableHeaderView().frame().height(), 45);
  server_->releaseCalls();
  ASSERT_TRUE(waitUi([&] { return screen->loadingView().isHidden(); }));

  const auto& sections = screen->myFriendArray();
  // An assertion that stops the test, since back() below needs a section to exist.
  ASSERT_GT(sections.size(), 20u);
  EXPECT_EQ(screen->sectionIndexTitles(screen->myFriendTableView()), screen->myFriendKeyArray());
  EXPECT_EQ(screen->myFriendKeyArray().back(), "#");
  for (std::size_t s = 0; s < sections.size(); ++s) {
    // "#" comes before the letters in ASCII yet stands last in the index, so comparing it with its
    // neighbour would fail on a correct order.
    if (s > 0 && sections[s].key != "#") {
      EXPECT_LT(sections[s - 1].key, sections[s].key);
    }
    // Starts afresh for each section, as online friends lead only within their own letter. For
    // online, offline, online the third record fails, because offlineSeen is already true.
    bool offlineSeen = false;
    for (const auto& record : sections[s].records) {
      bool offline = ZEJson::jsonWithObject(record).getStringForKey("online") == "0";
      EXPECT_FALSE(offlineSeen && !offline) << sections[s].key << ": online after offline";
      offlineSeen = offlineSeen || offline;
    }
  }
  for (const auto& s : sections) {
    // By name alone Ian would precede Ivy, so this pair shows that being online outranks the name.
    if (s.key == "I") {
      EXPECT_EQ(names(s.records), (std::vector<std::string>{"Ivy", "Ian"}));  // Ivy is online
    }
  }
  EXPECT_FALSE(screen->publicFriendKeyArray().empty());

  // Birthdays: the strip, folded, with the send-gift button; unfolded the header grows.
  auto birthdays = ZAMyFriendListData::signedInStore().getJsonForKey("birthlist").count();
  ASSERT_GT(birthdays, 10u);
  EXPECT_EQ(screen->birthInfoLabel().text(), "最近有" + std::to_string(birthdays) + "名好友过生日");
  EXPECT_FALSE(screen->sendGiftButton().isHidden());
  EXPECT_FALSE(screen->birthView().isHidden());
  EXPECT_EQ(screen->myFriendTableHeaderView().frame().height(), 120 + 75);
  screen->birthAreaView().moreButton().sendActionsForControlEvents(ui::kTouchUpInside);
  advance(0.6);
  // Only the strip's share of the height changes: 120 gives way to needsMaxHeight(), while the
  // other 75 stays.
  EXPECT_EQ(screen->myFriendTableHeaderView().frame().height(),
            screen->birthAreaView().needsMaxHeight() + 75);
  EXPECT_EQ(screen->birthAreaView().tiles().size(), birthdays);

  screen->sendGiftButtonPressed();
  EXPECT_EQ(top(), "ZASendGiftViewController");
  ZEJson gift = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(gift.getIntForKey("kGiftViewControllerArrayIndex"), -1);
  ZEJson receivers = gift.getJsonForKey("kGiftViewController_Array_Receivers");
  ASSERT_EQ(receivers.count(), birthdays);
  // Checks the raw value's type: the receivers' ids are passed on as integers, not as text.
  EXPECT_TRUE(receivers.getJsonForIndex(0).json().dictionaryValue()->get("UNIVIEW_USER_UID").isInt());
}

TEST_F(FriendListScreenTest, SearchingFindsNamesThenTheLetterAndPublicPagesOpenAsSuch) {
  loadFriends();
  auto screen = openList();
  ASSERT_TRUE(screen);
  // The friends' bar is a button: it hands the typing to the results' bar.
  screen->myFriendSearchBar().inputTextFiled().becomeFirstResponder();
  EXPECT_EQ(screen->currentState(), ZAFriendListViewController::kSearchResults);
  EXPECT_FALSE(screen->myFriendSearchBar().inputTextFiled().isFirstResponder());
  auto& field = screen->searchSearchBar().inputTextFiled();
  EXPECT_TRUE(field.isFirstResponder());
  // Typing alone runs the search; no confirming call is needed before the results are read.
  field.insertText("张");
  auto found = names(screen->searchResultArray());
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0], "张伟");
  // The results reach beyond the typed character to names filed under the same letter, so the
  // check is on the initial Z and not on the text.
  for (const auto& name : found) EXPECT_EQ(ZAPinyinHelper::quickConvert(name), "Z") << name;
  EXPECT_EQ(screen->numberOfRows(screen->searchResultTableView(), 0), static_cast<int>(found.size()));
  field.deleteBackward();  // an empty keyword keeps the results
  EXPECT_EQ(screen->searchResultArray().size(), found.size());
  field.resignFirstResponder();
  // Giving up the field ends the search: the screen returns to the tab it came from and drops the
  // results, which the empty keyword had kept.
  EXPECT_EQ(screen->currentState(), ZAFriendListViewController::kMyFriends);
  EXPECT_TRUE(screen->searchResultArray().empty());

  // The public pages' tab searches the pages; a found page opens as a public account.
  screen->tabView().changeTabTo(1);
  EXPECT_EQ(screen->currentState(), ZAFriendListViewController::kPublicPages);
  screen->publicSearchBar().inputTextFiled().becomeFirstResponder();
  screen->searchSearchBar().inputTextFiled().insertText("摄影");
  ASSERT_EQ(names(screen->searchResultArray()).front(), "桔瓦摄影");
  screen->didSelectRow(screen->searchResultTableView(), ui::IndexPath::forRow(0, 0));
  EXPECT_EQ(top(), "ZAProfileViewController");
  EXPECT_EQ(topString("UNIVIEW_USER_NAME"), "桔瓦摄影");
  EXPECT_EQ(topString("UNIVIEW_USER_UID"), "20002");
  // A public page carries the type "1"; for a friend the key is absent, as the avatar test below
  // checks.
  EXPECT_EQ(topString("UNIVIEW_USER_TYPE"), "1");
}

TEST_F(FriendListScreenTest, TheCachedListIsSortedOnceWhenShownAndOnceMoreForItsAnswer) {
  storeFriends(oneLetterFriends(30));
  server_->holdCalls();
  // The counter is static and may already hold earlier builds, so only the difference from here
  // counts.
  const auto before = FriendSections::buildCount();
  auto screen = openList();
  ASSERT_TRUE(screen);
  // All 30 cached friends share one letter, hence one section; more than one after the release
  // proves that the answer replaced them.
  ASSERT_EQ(screen->myFriendArray().size(), 1u);
  EXPECT_EQ(FriendSections::buildCount() - before, 1u);
  server_->releaseCalls();
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_GT(screen->myFriendArray().size(), 1u);  // the sandbox's friends
}

// Rows are found by their index path, however many friends share a letter.
TEST_F(FriendListScreenTest, AnAvatarPastRowTwoHundredFiftyFiveOpensItsOwnFriend) {
  storeFriends(oneLetterFriends(300));
  server_->holdCalls();  // the screen shows the cached list while its refresh is out
  auto screen = openList();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->loadingView().isHidden());
  auto cell = std::dynamic_pointer_cast<ZAFriendListTableViewCell>(
      screen->cellForRow(screen->myFriendTableView(), ui::IndexPath::forRow(299, 0)));
  ASSERT_TRUE(cell);
  cell->logoClicked();
  EXPECT_EQ(top(), "ZAProfileViewController");
  // Row 299 holds A299 with uid 30000 + 299. A row number cut to one byte would give 299 - 256 =
  // 43 and open A43 instead.
  EXPECT_EQ(topString("UNIVIEW_USER_NAME"), "A299");
  EXPECT_EQ(topString("UNIVIEW_USER_UID"), "30299");
  EXPECT_EQ(topString("UNIVIEW_USER_BIRTHDAY_DISPLAY"), "1990-01-01");
  EXPECT_FALSE(ZEJson::jsonWithObject(topData()).haveJsonValueForKey("UNIVIEW_USER_TYPE"));
  server_->releaseCalls();
}

}  // namespace
