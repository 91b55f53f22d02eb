/*
 * Drives the screens that find and add friends from a tap to the settled list. A test opens a
 * screen on the navigation stack, presses its buttons, and the engine carries the requests to a
 * sandbox server whose calls can be held back, made to fail or given another route. Holding calls
 * exposes the states in between; waiting for the engine to go idle exposes the settled ones. The
 * start of the suggestions and the filter preferences outlive a screen, so the order in which
 * tests set, reset and open matters. The last two tests check the relationship button and the
 * segmented control alone, through delegates that log what they are told.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FriendsTestSupport.h"
#include "account/ZACaptchaViewController.h"
#include "core/ZEJson.h"
#include "friends/ConnectionData.h"
#include "friends/FindFriendData.h"
#include "friends/ZAAddFriendViewController.h"
#include "friends/ZAConnectionCommonFriendsViewController.h"
#include "friends/ZAConnectionListViewController.h"
#include "friends/ZAConnectionScreenViewController.h"
#include "friends/ZASearchFriendViewController.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/LabelText.h"
#include "profile/ZAAddFriendData.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/FindFriendRoutes.h"

// The screens that find and add friends, against the sandbox.

namespace {

using friends_test::FriendsScreenTest;
using friends_test::kDemoUid;

// The fixture adds no state of its own. It works on the server, stack, window and shell of its
// base and on singletons that live on from test to test, which is why both ends of a test put
// things back.
class FindFriendScreensTest : public FriendsScreenTest {
 protected:
  void SetUp() override {
    FriendsScreenTest::SetUp();
    // Each row ties the uuid a screen is opened by to the class built for it. The profile and gift
    // screens map to FriendsOpenedScreen, so a test can check by name that it arrived there
    // without involving the real screen.
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "FriendsOpenedScreen"}})});
    for (const char* id :
         {"ZAAddFriendViewController", "ZASearchFriendViewController", "ZAConnectionListViewController",
          "ZAConnectionCommonFriendsViewController", "ZAConnectionScreenViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", id}}));
    for (const char* id : {"ZAProfileViewController", "ZASendGiftViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "FriendsOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
    // The suggestions live in a shared object whose start index outlasts the screen. Without the
    // reset, a test would begin at the batch where an earlier one stopped.
    ZAMaybeKnowFriendListData::shared()->resetState();
  }
  void TearDown() override {
    // A failed ASSERT can leave a test with its calls still held or its faults set, so both are
    // undone here, before the base takes its own parts down.
    server_->releaseCalls();
    server_->setFaults({});
    FriendsScreenTest::TearDown();
  }
  // False means the wait ended before the engine went idle, so callers assert on it before they
  // read a settled state. Held calls are released first.
  bool idle() {
    return waitUi([] { return engineIdle(); });
  }
  // Looks through the engine's requests for one whose task has this category, skipping requests
  // without a task. The answer holds for this moment only, so it is asked while calls are held or
  // right after an action that must not send anything.
  static bool requestOut(const char* category) {
    for (const auto& r : ZEEngine::sharedInstance().getAllRequest())
      if (r->task() && r->task()->dataCategory().text() == category) return true;
    return false;
  }
  // Layout runs first so that the rows match the data after a reload. The result is null when the
  // row has no cell or one of another class. Tests fetch the cell again for each check instead of
  // keeping it, because a reload may hand the row a different one.
  template <class Cell>
  std::shared_ptr<Cell> cellAt(ui::TableView& table, int row) {
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<Cell>(table.cellForRow({0, row}));
  }
  // Sends the event straight to the button rather than as a touch on the window, so the button's
  // place on the screen plays no part.
  void tapButton(ui::Button& button) { button.sendActionsForControlEvents(ui::kTouchUpInside); }
};

// ---- People you may know ----

TEST_F(FindFriendScreensTest, PeopleYouMayKnowLoadAndEachRowShowsItsAddState) {
  // Held before the screen opens, so its first batch stays unanswered and the loading state can be
  // looked at.
  server_->holdCalls();
  auto screen = open<ZAAddFriendViewController>("ZAAddFriendViewController");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->currentState(), ZAAddFriendViewController::kLoading);
  EXPECT_EQ(screen->addFriendTableView().numberOfRows(0), 1);  // the loading row
  screen->changeNextButtonPressed();                           // ignored while loading
  server_->releaseCalls();
  ASSERT_TRUE(idle());
  ASSERT_EQ(screen->currentState(), ZAAddFriendViewController::kShown);
  ASSERT_EQ(screen->addFriendTableView().numberOfRows(0), 20);
  // A start of 20 means one batch was counted. A second batch sent by the early press would have
  // moved it on to 40.
  EXPECT_EQ(ZAMaybeKnowFriendListData::shared()->currentStartIndex(), 20);

  auto row = [&](int i) { return cellAt<ZAMaybeKnowTableViewCell>(screen->addFriendTableView(), i); };
  ASSERT_TRUE(row(0));
  // With the answer held, the row is caught in state 1, where the spinner has taken the place of
  // the button. It reaches state 2 only after the release.
  server_->holdCalls();
  tapButton(row(0)->addButton());
  EXPECT_EQ(row(0)->state(), 1);
  EXPECT_TRUE(row(0)->addButton().isHidden());
  EXPECT_TRUE(row(0)->loadingView().isAnimating());
  server_->releaseCalls();
  ASSERT_TRUE(waitUi([&] { return row(0)->state() == 2; }));
  EXPECT_FALSE(row(0)->finfishAddedLabel().isHidden());
  EXPECT_EQ(row(0)->finfishAddedLabel().text(), "已请求");

  // A refused request (they became friends meanwhile) puts the add button back.
  auto second = base::Id::parse(screen->people().getJsonForIndex(1).getStringForKey("uid"));
  ASSERT_TRUE(second);
  // The friendship is written straight into the sandbox database, so the row still offers its add
  // button while the server already has a reason to refuse.
  ASSERT_TRUE(server_->database().addFriendship(kDemoUid, second->value()));
  tapButton(row(1)->addButton());
  // State 0 is also where the row began, so the engine has to be idle too before it counts as the
  // refusal having come back.
  ASSERT_TRUE(waitUi([&] { return row(1)->state() == 0 && engineIdle(); }));
  EXPECT_FALSE(row(1)->addButton().isHidden());
  EXPECT_FALSE(row(1)->loadingView().isAnimating());
  // Takes back the friendship planted above, so the demo data is left as it was found.
  EXPECT_TRUE(server_->database().removeFriendship(kDemoUid, second->value()));
}

TEST_F(FindFriendScreensTest, AFailedBatchGoesBackToTheListAndTheLastOneStartsOver) {
  // The one fault is used up by the batch the screen asks for as it opens, so the press further
  // down gets a real answer.
  server_->setFaults({.failFirst = 1});
  auto screen = open<ZAAddFriendViewController>("ZAAddFriendViewController");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(idle());
  // Not loading for good: the next-batch button works again.
  EXPECT_EQ(screen->currentState(), ZAAddFriendViewController::kShown);
  screen->changeNextButtonPressed();
  ASSERT_TRUE(idle());
  ASSERT_EQ(screen->addFriendTableView().numberOfRows(0), 20);

  // Batches up to the end: an empty one asks whether to start over.
  while (!screen->endAlert()) {
    // Each press asks for the next batch until the screen raises its alert, which relies on the
    // sandbox having a finite number of people. Should the engine not settle, the ASSERT leaves
    // the test instead of looping on.
    screen->changeNextButtonPressed();
    ASSERT_TRUE(idle());
  }
  EXPECT_EQ(screen->endAlert()->message(), ZAAddFriendViewController::kEndMessage);
  screen->endAlert()->dismissWithClickedButtonIndex(0, false);  // "确定"
  ASSERT_TRUE(idle());
  // Starting over also fetches at once: the start reads 20 and not 0, because the first batch has
  // been counted by the time the engine is idle.
  EXPECT_EQ(ZAMaybeKnowFriendListData::shared()->currentStartIndex(), 20);
  EXPECT_EQ(screen->addFriendTableView().numberOfRows(0), 20);

  // Leaving and coming back starts at the first batch.
  stack_->popWidget(screen.get(), false);
  // The local pointer still holds the screen, so the reset has to come from leaving the stack and
  // not from the screen being destroyed.
  advance(0.5);
  EXPECT_EQ(ZAMaybeKnowFriendListData::shared()->currentStartIndex(), 0);
}

TEST_F(FindFriendScreensTest, NothingOfTheAddressBookGoesOutBeforeTheUserAnswers) {
  testing_support::TempDir home;
  base::Paths::setDataDirOverride(home.path());
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.path() / "no-bus").string()).c_str(), 1);
  ASSERT_TRUE(base::Preferences::standard().set(services::AddressBook::kFolderKey,
                                                testing_support::fixturePath("contacts").string()));
  // Done after the folder and the bus address are set, so that the backend is chosen again under
  // them. The address names a socket in the fresh temporary directory that nobody listens on,
  // which keeps the session bus of the machine out of the test.
  services::AddressBook::shared().resetBackend();
  auto screen = open<ZAAddFriendViewController>("ZAAddFriendViewController");
  ASSERT_TRUE(screen);
  // The opening batch is finished before the switch goes on, so a suggestions request seen later
  // could only come from the press below.
  ASSERT_TRUE(idle());
  screen->addressBookSwitch().setOn(true);
  ZAMaybeKnowFriendListData::shared()->resetState();  // from the first batch again
  screen->changeNextButtonPressed();
  // A whole second of running time gives a premature request the chance to show itself.
  advance(1);
  auto alert = services::AddressBook::shared().accessAlert();
  ASSERT_TRUE(alert);
  EXPECT_FALSE(requestOut(ZAMaybeKnowFriendListData::kCategory)) << "no request before the answer";
  EXPECT_EQ(screen->currentState(), ZAAddFriendViewController::kLoading);
  // The order of the two buttons is not assumed: the allowing one is found by its title, and if it
  // is not at index 0 it is taken to be at 1.
  int allow = alert->buttonTitleAtIndex(0) == services::AddressBook::kAllow ? 0 : 1;
  ASSERT_TRUE(window_->tapView(*alert->buttonAtIndex(allow)));
  ASSERT_TRUE(
      waitUi([&] { return screen->currentState() == ZAAddFriendViewController::kShown && engineIdle(); }));
  // The people of the fixture's numbers come first, said to be from the address book.
  auto first = cellAt<ZAMaybeKnowTableViewCell>(screen->addFriendTableView(), 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->infoLabel().text(), "她是你的手机通讯录好友");  // 孙丽
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Repeated once the bus address is gone, so later tests do not inherit a backend chosen under
  // the settings of this one.
  services::AddressBook::shared().resetBackend();
}

// ---- Search ----

TEST_F(FindFriendScreensTest, SearchListsTheAccountThenTheNamesAndAddsFromARow) {
  loadFriends();
  auto screen = open<ZASearchFriendViewController>("ZASearchFriendViewController");
  ASSERT_TRUE(screen);
  // Before the first search there is not even a load-more row. After a keyword is cleared, at the
  // end of this test, that row is left.
  EXPECT_EQ(screen->friendListTableView().numberOfRows(0), 0);
  screen->zaSearchViewFinishInputKeyword(screen->searchBar(), "林");
  ASSERT_TRUE(screen->loadingView());
  ASSERT_TRUE(idle());
  EXPECT_FALSE(screen->loadingView());
  EXPECT_EQ(screen->searchState(), ZASearchFriendViewController::kShown);
  ASSERT_EQ(screen->friendListTableView().numberOfRows(0), 21);  // no account match, 20 names, load-more

  // An account that is a friend: first row, neither add button nor "已请求".
  screen->search(sandbox::DemoWorld::kPeerAccount);
  ASSERT_TRUE(idle());
  ZEJson first = ZEJson::jsonWithObject(screen->recordOfRow(0));
  EXPECT_EQ(first.getStringForKey("uid"), std::to_string(sandbox::DemoWorld::kPeerUid));
  auto peer = cellAt<ZASearchFriendTableViewCell>(screen->friendListTableView(), 0);
  ASSERT_TRUE(peer);
  // State 3 is someone who is a friend already. The other states seen in these tests are 0 for the
  // add button, 1 for a request under way and 2 for one that was sent.
  EXPECT_EQ(peer->state(), 3);
  EXPECT_TRUE(peer->addButton().isHidden());
  EXPECT_TRUE(peer->finfishAddedLabel().isHidden());

  // Adding a stranger by account: spinner, then "已请求".
  screen->search("user40005@tavelo.test");
  ASSERT_TRUE(idle());
  auto row = [&] { return cellAt<ZASearchFriendTableViewCell>(screen->friendListTableView(), 0); };
  ASSERT_TRUE(row());
  server_->holdCalls();
  tapButton(row()->addButton());
  EXPECT_EQ(row()->state(), 1);
  server_->releaseCalls();
  ASSERT_TRUE(waitUi([&] { return row()->state() == 2; }));

  // Pull-to-refresh is ignored while more names load; clearing empties the list.
  screen->setSearchState(ZASearchFriendViewController::kLoadingMore);
  // The loading state was set by hand with no request behind it, so an account search found
  // afterwards could only have been started by this refresh.
  screen->tableViewNeedRefresh(screen->friendListTableView());
  EXPECT_FALSE(requestOut(ZASearchAccountData::kCategory));
  screen->setSearchState(ZASearchFriendViewController::kShown);
  screen->zaSearchViewShouldDeleteKeyword(screen->searchBar(), true);
  EXPECT_EQ(screen->friendListTableView().numberOfRows(0), 1);  // the load-more row alone
}

// A row whose request waits for its captcha stays under way, on both screens that
// add people, and goes back to its add button without a word when the captcha is
// cancelled.
TEST_F(FindFriendScreensTest, ARowStaysUnderWayWhileItsCaptchaIsUpAndACancelGivesItsButtonBack) {
  // The sandbox answers a friend request to this person by asking for a captcha first.
  const std::string guarded = std::to_string(sandbox::DemoWorld::kGuardedRequestUid);
  // The captcha is presented on the shell's container and not pushed on the stack, so it is looked
  // up there. Null means that nothing, or something else, is presented.
  auto captchaOnScreen = [&] {
    return std::dynamic_pointer_cast<ZACaptchaViewController>(shell_->container->presentedViewController());
  };
  auto overlays = [&] { return testing_support::overlayTexts(*window_); };
  // Waits until the captcha asks, then checks the row and cancels.
  auto answerThenCancel = [&](const std::function<int()>& rowState) {
    ASSERT_TRUE(waitUi([&] { return captchaOnScreen() != nullptr && engineIdle(); }));
    advance(0.5);
    // The engine is idle by now and yet the row must stay in state 1: the request waits for the
    // captcha, so an idle engine is not the end of it.
    EXPECT_EQ(rowState(), 1);
    EXPECT_TRUE(overlays().empty());
    captchaOnScreen()->onLeftNavigationButtonClick();
    advance(0.5);
    EXPECT_FALSE(captchaOnScreen());
    EXPECT_EQ(rowState(), 0);
    EXPECT_TRUE(overlays().empty());
  };

  {
    SCOPED_TRACE("people you may know");
    auto screen = open<ZAAddFriendViewController>("ZAAddFriendViewController");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(idle());
    // Changes the uid inside the record of row 0, so that its add button asks for the guarded
    // person. This relies on the screen and the test sharing the same JSON; the reload then makes
    // the row read it again.
    screen->people().getJsonForIndex(0).setDataForKey(base::Value(guarded), "uid");
    screen->addFriendTableView().reloadData();
    auto row = [&] { return cellAt<ZAMaybeKnowTableViewCell>(screen->addFriendTableView(), 0); };
    ASSERT_TRUE(row());
    tapButton(row()->addButton());
    answerThenCancel([&] { return row()->state(); });
    EXPECT_FALSE(row()->addButton().isHidden());
    // Cancelling must also drop the request from those still waited for, not only change the look
    // of the row.
    EXPECT_EQ(screen->friendRequest()->pendingCount(), 0u);
    stack_->popWidget(screen.get(), false);
    advance(0.5);
  }
  {
    SCOPED_TRACE("search");
    // Requests from the search need a captcha answered too.
    server_->addInnerRoute(
        "friend.addMoreFriend", [](const sandbox::InnerCall& call, sandbox::SandboxDatabase&) {
          // An empty code or rcode is passed on as null, so a first request counts as one without
          // an answer. If there is no refusal the reply is a plain ret of 1. Otherwise the error
          // carries the captcha, its rcode and its picture address along with the message.
          std::string code = call.arg("code"), rcode = call.arg("rcode");
          auto refusal =
              server_->captchaRefusal(code.empty() ? nullptr : &code, rcode.empty() ? nullptr : &rcode);
          if (!refusal) return base::Value(base::Dictionary::make({{"ret", 1}}));
          auto answer = sandbox::SandboxServer::errorAnswer(refusal->captcha, "请输入验证码");
          answer.dictionaryValue()->set("captcha", refusal->captcha);
          answer.dictionaryValue()->set("rcode", refusal->rcode);
          answer.dictionaryValue()->set("captcha_url", refusal->captchaUrl);
          return answer;
        });
    auto screen = open<ZASearchFriendViewController>("ZASearchFriendViewController");
    ASSERT_TRUE(screen);
    screen->search("user40005@tavelo.test");
    ASSERT_TRUE(idle());
    auto row = [&] { return cellAt<ZASearchFriendTableViewCell>(screen->friendListTableView(), 0); };
    ASSERT_TRUE(row());
    tapButton(row()->addButton());
    answerThenCancel([&] { return row()->state(); });
    EXPECT_EQ(screen->friendRequest()->pendingCount(), 0u);
  }
}

// ---- Connections ----

TEST_F(FindFriendScreensTest, ConnectionsOpenOnlineOnlyAndTheFilterRefreshesThem) {
  // Set to a value other than the default, to show that opening the screen puts the filter back to
  // gender 0 and online 1.
  ASSERT_TRUE(base::Preferences::standard().set(ZAConnectionListData::kGenderKey, 2LL));
  auto screen = open<ZAConnectionListViewController>("ZAConnectionListViewController");
  ASSERT_TRUE(screen);
  EXPECT_EQ(base::Preferences::standard().getInt(ZAConnectionListData::kGenderKey), 0);
  EXPECT_EQ(base::Preferences::standard().getInt(ZAConnectionListData::kOnlineKey), 1);
  ASSERT_TRUE(idle());
  // Ten people and the load-more row. The loop below stops at 10 because that last row has no
  // person behind it.
  ASSERT_EQ(screen->tableView().numberOfRows(0), 11);
  for (int i = 0; i < 10; ++i)
    EXPECT_GE(ZEJson::jsonWithObject(screen->getDataWithIndex(i)).getIntForKey("online"), 1);

  screen->rightBarButtonDidPressed();
  auto filter = std::dynamic_pointer_cast<ZAConnectionScreenViewController>(stack_->currentWidget());
  ASSERT_TRUE(filter);
  advance(0.5);
  EXPECT_EQ(filter->genderControl().selectedIndex(), 0);
  EXPECT_EQ(filter->onlineControl().selectedIndex(), 1);
  // The touch writes the preference at once, without a confirming step. The list itself asks again
  // only when the filter screen is left.
  filter->genderControl().buttonsArray()[2]->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(base::Preferences::standard().getInt(ZAConnectionListData::kGenderKey), 2);
  stack_->popWidget(filter.get(), false);
  advance(0.5);
  ASSERT_TRUE(idle());
  // Records count gender one lower than the preference does: preference 2 asks for women, whose
  // records say 1. The load-more row is left out of the loop.
  for (int i = 0; i < screen->tableView().numberOfRows(0) - 1; ++i)
    EXPECT_EQ(ZEJson::jsonWithObject(screen->getDataWithIndex(i)).getIntForKey("gender"), 1);

  // A profile opened from the list does not refresh it on the way back.
  auto cell = cellAt<ZAConnectionListCell>(screen->tableView(), 0);
  ASSERT_TRUE(cell);
  screen->avatarButtonDidPressed(*cell);
  EXPECT_EQ(top(), "ZAProfileViewController");
  stack_->popWidget(stack_->currentWidget().get(), false);
  advance(0.5);
  EXPECT_FALSE(requestOut(ZAConnectionListData::kCategory));
}

TEST_F(FindFriendScreensTest, AnAddedConnectionShowsRequestSentAndPagingLeavesTheRequestAlone) {
  ASSERT_TRUE(base::Preferences::standard().set(ZAConnectionListData::kOnlineKey, 0LL));
  auto screen = open<ZAConnectionListViewController>("ZAConnectionListViewController");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(idle());
  auto cell = [&](int i) { return cellAt<ZAConnectionListCell>(screen->tableView(), i); };
  ASSERT_TRUE(cell(0));
  // Common friends above six bring the ellipsis.
  int common = ZEJson::jsonWithObject(screen->getDataWithIndex(0)).getIntForKey("mutual_friend_num");
  // Compared with the count in the record, so the check holds for whoever comes first: 6 common
  // friends hide the button, 7 show it.
  EXPECT_EQ(cell(0)->commonButton().isHidden(), common < 7);
  EXPECT_EQ(cell(0)->numLabel().text(), "共同好友\n（" + std::to_string(common) + "人）");

  // Keeps the friend request unanswered while the next page is asked for, so that both are out
  // together.
  server_->holdCalls();
  tapButton(cell(0)->relationshipView().button());
  EXPECT_FALSE(cell(0)->relationshipView().button().isEnabled());
  // Scrolled to the end meanwhile: the next page goes out, the request stays.
  auto& table = screen->tableView();
  // The lowest offset is the content height less the visible height, and never below zero. Content
  // of 700 in a frame of 500 gives 200; content of 300 gives 0.
  table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.frame().height())});
  // The end of the scroll is reported by hand, since the offset was set directly and no finger
  // moved the table.
  screen->scrollViewDidEndDecelerating(table);
  EXPECT_TRUE(requestOut(ZAAddFriendData::kCategory));
  server_->releaseCalls();
  ASSERT_TRUE(idle());
  // Two pages of ten and the load-more row.
  EXPECT_EQ(screen->tableView().numberOfRows(0), 21);
  // Back to the top, so that row 0 is on screen and has a cell again.
  table.setContentOffset({0, 0});
  ASSERT_TRUE(cell(0));
  EXPECT_EQ(cell(0)->relationshipView().relationship(), 2);
  EXPECT_FALSE(cell(0)->relationshipView().button().isEnabled());

  // A refused request (they became friends meanwhile) gives the row its add button back.
  auto second = base::Id::parse(ZEJson::jsonWithObject(screen->getDataWithIndex(1)).getStringForKey("uid"));
  ASSERT_TRUE(second);
  ASSERT_TRUE(server_->database().addFriendship(kDemoUid, second->value()));
  tapButton(cell(1)->relationshipView().button());
  // The button goes dead at the touch, before any answer, and comes alive again only when the
  // refusal sets the relationship back to 0.
  EXPECT_FALSE(cell(1)->relationshipView().button().isEnabled());
  ASSERT_TRUE(idle());
  advance(1);
  EXPECT_EQ(cell(1)->relationshipView().relationship(), 0);
  EXPECT_TRUE(cell(1)->relationshipView().button().isEnabled());
  EXPECT_TRUE(server_->database().removeFriendship(kDemoUid, second->value()));
}

TEST_F(FindFriendScreensTest, AGuardedConnectionGoesThroughTheSharedCaptcha) {
  auto screen = open<ZAConnectionListViewController>("ZAConnectionListViewController");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(idle());
  // The first row stands for the person whose requests need a captcha answered.
  const std::string guarded = std::to_string(sandbox::DemoWorld::kGuardedRequestUid);
  // The record is changed in place and the table reloaded, so the button of row 0 now asks for the
  // guarded person.
  ZEJson::jsonWithObject(screen->getDataWithIndex(0)).setDataForKey(base::Value(guarded), "uid");
  screen->tableView().reloadData();
  auto cell = [&] { return cellAt<ZAConnectionListCell>(screen->tableView(), 0); };
  ASSERT_TRUE(cell());
  tapButton(cell()->relationshipView().button());
  ASSERT_TRUE(idle());
  advance(0.5);
  auto captcha =
      std::dynamic_pointer_cast<ZACaptchaViewController>(shell_->container->presentedViewController());
  ASSERT_TRUE(captcha);
  // The request object of the screen holds the very controller that is presented, which ties the
  // code typed there to the request that is waiting.
  EXPECT_EQ(screen->friendRequest()->captchaViewController(), captcha);
  captcha->inputView().setText(sandbox::SandboxServer::kCaptchaCode);
  captcha->onCompleteInput();
  // The row may have no cell for a moment during a reload, so the cell is checked before its
  // relationship is read.
  ASSERT_TRUE(waitUi([&] { return cell() && cell()->relationshipView().relationship() == 2; }));
  EXPECT_FALSE(cell()->relationshipView().button().isEnabled());
  advance(0.5);
  EXPECT_FALSE(shell_->container->presentedViewController());
}

TEST_F(FindFriendScreensTest, CommonFriendsShowOnlyThePersonsOwn) {
  // Both preferences go into the address of the connections request, so they are set before the
  // task is added. With both at 0, anyone may be listed.
  ASSERT_TRUE(base::Preferences::standard().set(ZAConnectionListData::kOnlineKey, 0LL));
  ASSERT_TRUE(base::Preferences::standard().set(ZAConnectionListData::kGenderKey, 0LL));
  // Loads one page of connections without a screen, to obtain people whose number of common
  // friends is known.
  auto list = ZETask::createWithSender(nullptr, ZAConnectionListData::kCategory, 0, kDemoUid);
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(list));
  ASSERT_TRUE(idle());
  ZEJson users = ZAConnectionListData::signedInUsers();
  // The person is handed to the screen as an argument, with the uid as text. The index picks one
  // of the ten connections loaded above.
  auto openFor = [&](int index) {
    auto data = base::Dictionary::make(
        {{"UNIVIEW_USER_UID", std::string(users.getJsonForIndex(index).getStringForKey("uid"))}});
    return open<ZAConnectionCommonFriendsViewController>("ZAConnectionCommonFriendsViewController",
                                                         base::Value(data));
  };
  auto first = openFor(0);
  ASSERT_TRUE(first);
  ASSERT_TRUE(idle());
  EXPECT_EQ(first->tableView().numberOfRows(0), 11);
  stack_->popWidget(first.get(), false);
  advance(0.5);

  // Another person: none of the first one's friends while the answer is out.
  server_->holdCalls();
  auto second = openFor(9);
  ASSERT_TRUE(second);
  // Only the load-more row: friends loaded for the first person must not appear under the second,
  // even for the time the answer takes.
  EXPECT_EQ(second->tableView().numberOfRows(0), 1);
  server_->releaseCalls();
  ASSERT_TRUE(idle());
  int common = users.getJsonForIndex(9).getIntForKey("mutual_friend_num");
  // A first page holds at most ten, followed by the load-more row: 4 common friends give 5 rows,
  // 16 give 11.
  EXPECT_EQ(second->tableView().numberOfRows(0), std::min(common, 10) + 1);
}

// ---- Relationship button and segmented control ----

struct PressLog : UserRelationshipViewDelegate {
  // Codes are kept in the order of the presses, so a test sees both that the delegate was told and
  // which code it was given.
  void didPressButtonWithRelationship(std::int64_t code) override { codes.push_back(code); }
  std::vector<std::int64_t> codes;
};

TEST(UserRelationshipViewTest, EachCodeHasItsLookAndPress) {
  // The three flags tell whether the button is enabled once the code is set, whether it still is
  // after a press, and whether the press hides it. Code 0 goes dead when pressed, 3 disappears,
  // and 1, 4 and 300 can be pressed again.
  struct Case {
    std::int64_t code;
    bool enabledAfterSet, enabledAfterPress, hiddenAfterPress;
  } cases[] = {{0, true, false, false}, {1, true, true, false}, {2, false, false, false},
               {3, true, false, true},  {4, true, true, false}, {300, true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // A new view for each code, since some codes leave part of the earlier look in place.
    UserRelationshipView view({0, 0, 54, 28});
    PressLog log;
    view.setDelegate(&log);
    view.setRelationship(c.code);
    // 300 is in the table for this check: cut down to eight bits it would come back as 44.
    EXPECT_EQ(view.relationship(), c.code);  // never narrowed
    EXPECT_EQ(view.button().isEnabled(), c.enabledAfterSet);
    EXPECT_FALSE(view.button().isHidden());
    view.button().sendActionsForControlEvents(ui::kTouchUpInside);
    if (c.enabledAfterSet) {
      EXPECT_EQ(log.codes, std::vector<std::int64_t>{c.code});
    }
    EXPECT_EQ(view.button().isEnabled(), c.enabledAfterPress);
    EXPECT_EQ(view.button().isHidden(), c.hiddenAfterPress);
    // Setting an add code again brings the add button back.
    view.setRelationship(0);
    EXPECT_TRUE(view.button().isEnabled());
    EXPECT_FALSE(view.button().isHidden());
  }
  // Code 1 keeps a disabled button disabled.
  UserRelationshipView reused({0, 0, 54, 28});
  // Code 2 disables the button and code 1 leaves that alone. In the table above code 1 looked
  // enabled only because its view was new.
  reused.setRelationship(2);
  reused.setRelationship(1);
  EXPECT_FALSE(reused.button().isEnabled());
}

// The delegate also hears of a selection made by code, so an entry in this log does not prove a
// touch.
struct TouchLog : ZASegmentedControlDelegate {
  void segmentedControlTouchedAtIndex(ZASegmentedControl&, int index) override { touched.push_back(index); }
  std::vector<int> touched;
};

TEST(ZASegmentedControlTest, ButtonsGrowOnlyAndTheSelectedOneTakesNoTouch) {
  ZASegmentedControl control({0, 0, 300, 34});
  TouchLog log;
  control.setDelegate(&log);
  // Chosen before any button exists. The control keeps the index and applies it once the titles
  // bring the buttons, which is when the log gets its 1.
  control.setSelectedIndex(1);
  control.setTitlesArray({"a", "b", "c", "d", "e"});
  ASSERT_EQ(control.buttonsArray().size(), 5u);
  EXPECT_EQ(control.segmentCountType(), 4);
  EXPECT_EQ(log.touched, std::vector<int>{1});
  EXPECT_FALSE(control.buttonsArray()[1]->isEnabled());
  auto firstButton = control.buttonsArray()[0];
  control.setBgImagesArray({"x", "y"});  // not one per button: nothing filled, nothing selected
  EXPECT_EQ(log.touched.size(), 1u);
  control.setTitlesArray({"1", "2", "3", "4", "5"});  // the same count: the buttons stay
  EXPECT_EQ(control.buttonsArray()[0], firstButton);
  // One title more builds the whole row anew, so even the first button is another object. A
  // pointer taken before such a growth no longer names a button of the control.
  control.setTitlesArray({"1", "2", "3", "4", "5", "6"});
  EXPECT_EQ(control.buttonsArray().size(), 6u);
  EXPECT_NE(control.buttonsArray()[0], firstButton);
}

}  // namespace
