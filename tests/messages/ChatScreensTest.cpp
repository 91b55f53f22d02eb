/*
 * Opens the conversation and chat info screens by name on a widget stack and works them through
 * their public methods and delegate callbacks, as a user's taps would. What a screen does is read
 * from its bubble list, and its effect from the sandbox server, the local store or recorded engine
 * events. Answers arrive through the main run loop, so a check straight after a call sees the
 * immediate state and a wait sees the answered one. Lines sent to the server can outlive a test,
 * which is why several tests count from a baseline or use a conversation of their own.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "ChatScreenFixture.h"
#include "messages/ZAChatDetailViewController.h"
#include "messages/ZAChatSettingViewController.h"

// The conversation and chat info screens against the sandbox.

namespace {

using namespace chat_test;
using engine_test::RecordingObserver;

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Builds what an opener hands to a single chat: chatType 0 (a group passes 1) and the other
// person's record under "json".
base::Value singleChat(const char* uid, const char* name) {
  return base::Dictionary::make(
      {{"chatType", 0},
       {"json", base::Dictionary::make({{"otheruid", uid}, {"real_name", name}, {"logo120", ""}})}});
}

// A bubble without text still yields an entry, so positions here match those in chatListArray().
std::vector<std::string> texts(const ZAChatDetailViewController& screen) {
  std::vector<std::string> out;
  for (const auto& item : screen.chatListArray()) out.push_back(item.chatContentString.value_or(""));
  return out;
}

TEST_F(ChatScreenTest, ASingleChatShowsItsHistorySendsAndTakesArrivals) {
  chat().start();
  ASSERT_TRUE(connected());
  auto screen = open<ZAChatDetailViewController>("ZAChatDetailViewController", singleChat("10007", "周小北"));
  // open() gives null when the push is never accepted or the screen on top has another type, so
  // each test stops here before using it.
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "周小北");
  // The user's cover lies behind the whole conversation, not only its top.
  const gfx::Rect cover = screen->bgImageView()->frame(), table = screen->detailListTableView()->frame();
  EXPECT_TRUE(cover.minY() <= table.minY() && cover.maxY() >= table.maxY() && cover.width() == table.width())
      << cover.maxY() << " " << table.maxY();
  ASSERT_TRUE(waitFor([&] { return screen->chatListArray().size() == 5; }));
  auto seeded = texts(*screen);
  EXPECT_EQ(seeded.front(), "周末有空吗？");
  EXPECT_EQ(seeded.back(), "早上八点，地铁站见");
  EXPECT_TRUE(screen->chatListArray().front().showTime);
  EXPECT_EQ(screen->chatListArray()[1].fuid, "10001");  // "send": the user's own
  EXPECT_EQ(screen->chatListArray()[0].fuid, "10007");

  screen->sendText("好的，明天见");
  // The bubble is there before the run loop turns, marked as sending; the server's answer later
  // changes that same bubble.
  ASSERT_EQ(screen->chatListArray().size(), 6u);
  EXPECT_EQ(screen->chatListArray().back().chatState, ZAMessageDetailObj::kSending);
  ASSERT_TRUE(waitFor([&] { return screen->chatListArray().back().chatState == ZAMessageDetailObj::kSent; }));
  EXPECT_FALSE(screen->chatListArray().back().cmid.empty());

  // A message from the friend is added once and marked read on the server; the
  // echo of the user's own message adds nothing.
  server_->chat().sendSingle(kPeerUid, kDemoUid, "到了吗", now());
  ASSERT_TRUE(waitFor([&] { return screen->chatListArray().size() == 7; }));
  EXPECT_EQ(texts(*screen).back(), "到了吗");
  EXPECT_TRUE(waitFor([&] { return server_->chat().unreadFrom(kDemoUid, kPeerUid).empty(); }));
  // The condition is never true, so the loop runs for the whole 0.2 s and a late echo has time to
  // show. Five seeded lines, one sent and one received make 7; an echo added by mistake would make
  // 8.
  base::RunLoop::main().runUntil([] { return false; }, 0.2);
  EXPECT_EQ(screen->chatListArray().size(), 7u);
  // A message of another conversation is not this screen's.
  server_->chat().sendSingle(10002, kDemoUid, "别人的", now());
  ASSERT_TRUE(waitFor([&] { return arrived.size() >= 1 && texts(*screen).size() == 7; }));
  // Only gives the foreign message time to be announced, up to 2 s; its result is not checked. The
  // verdict is the unchanged count below.
  base::RunLoop::main().runUntil([&] { return arrived.size() >= 2; }, 2);
  EXPECT_EQ(screen->chatListArray().size(), 7u);
}

// Checks which field of the opener's record becomes the avatar: "logo120" wins when both are
// present, and "logo" is used when it stands alone. The second case adds "?120" to tell the two
// apart.
TEST_F(ChatScreenTest, TheFriendsBubblesShowTheAvatarTheOpenerHandedOver) {
  const std::string logo = "http://img.tavelo.test/s/f/zozododo3/avatar/10007.jpg";
  struct Case {
    const char* opener;
    base::DictionaryRef record;
    std::string avatar;
  };
  const Case cases[] = {
      // The profile's chat button names it "logo".
      {"profile", base::Dictionary::make({{"otheruid", "10007"}, {"real_name", "周小北"}, {"logo", logo}}),
       logo},
      {"message centre",
       base::Dictionary::make(
           {{"otheruid", "10007"}, {"real_name", "周小北"}, {"logo120", logo + "?120"}, {"logo", logo}}),
       logo + "?120"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opener);
    auto screen = open<ZAChatDetailViewController>(
        "ZAChatDetailViewController", base::Dictionary::make({{"chatType", 0}, {"json", c.record}}));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return !screen->chatListArray().empty(); }));
    int friends = 0;
    for (const auto& item : screen->chatListArray()) {
      // The user's own bubbles carry a different avatar source and are passed over.
      if (item.fuid != "10007") continue;
      ++friends;
      EXPECT_EQ(item.flogo, c.avatar);
      EXPECT_EQ(item.flogo50, c.avatar);
    }
    // Without this the loop would also pass on a history holding no line from the friend.
    EXPECT_GT(friends, 0);
    // Each case needs a new screen, so this one is popped and the loop drained before the next
    // push.
    stack_->popWidget(screen.get(), false);
    base::RunLoop::main().runUntilIdle();
  }
}

// Uses a user id the server does not accept as a receiver, so each send ends in failure.
TEST_F(ChatScreenTest, AFailedSendIsMarkedAndCanBeSentAgain) {
  auto screen =
      open<ZAChatDetailViewController>("ZAChatDetailViewController", singleChat("99999999", "无此人"));
  ASSERT_TRUE(screen);
  screen->sendText("在吗");
  ASSERT_TRUE(
      waitFor([&] { return screen->chatListArray().back().chatState == ZAMessageDetailObj::kFailed; }));
  ZAMessageDetailCell cell;
  // The cell is made by hand; its tag is the row index by which the screen finds the bubble to
  // send again, here the last one.
  cell.setTag(static_cast<int>(screen->chatListArray().size()) - 1);
  screen->zaMessageDetailCellShouldRetrySend(cell);
  // Must be seen before the wait below, which would otherwise be satisfied by the first failure
  // still standing.
  EXPECT_EQ(screen->chatListArray().back().chatState, ZAMessageDetailObj::kSending);
  EXPECT_TRUE(
      waitFor([&] { return screen->chatListArray().back().chatState == ZAMessageDetailObj::kFailed; }));
}

TEST_F(ChatScreenTest, ThePopTakesTheInputBarOffTheWindowAndFromTheScreen) {
  auto screen = open<ZAChatDetailViewController>("ZAChatDetailViewController", singleChat("10007", "周小北"));
  ASSERT_TRUE(screen);
  // Holds the bar on its own, so it can still be examined after the screen has let go of it.
  const auto bar = screen->inputBar();
  ASSERT_TRUE(bar && bar->window());
  // The cast picks the screen's delegate base, whose address may differ from that of the screen
  // object.
  EXPECT_EQ(bar->delegate().get(), static_cast<ZAUICommentInputDelegate*>(screen.get()));
  stack_->popWidget(screen.get(), false);
  ASSERT_TRUE(gone(screen));
  EXPECT_FALSE(bar->superview());
  EXPECT_FALSE(bar->delegate());
  // The local pointer keeps the popped screen alive, so this checks that it dropped the bar itself
  // and not that it was destroyed.
  EXPECT_FALSE(screen->inputBar());
}

// A memory warning lets the covered conversation's view go; its bubbles stay and
// keep changing, and the view made again shows them.
TEST_F(ChatScreenTest, ACoveredChatWithoutItsViewKeepsTakingSendsAndArrivals) {
  chat().start();
  ASSERT_TRUE(connected());
  // A conversation whose rows the other tests do not count: what they sent to it shows too.
  auto screen = open<ZAChatDetailViewController>("ZAChatDetailViewController", singleChat("10002", "张伟"));
  ASSERT_TRUE(screen);
  ASSERT_TRUE(waitFor([&] { return !screen->detailListTableView()->refreshing(); }));
  // Taken once the first load is over, as the number of rows depends on what was sent to this
  // conversation before.
  const std::size_t shown = screen->chatListArray().size();
  // Sent just before the screen is covered, so its answer is handled after the view is gone.
  screen->sendText("我先走了");
  ASSERT_TRUE(open<ChatOpenedScreen>("ZAProfileViewController", {}));
  screen->memoryWarning();
  ASSERT_FALSE(screen->isViewLoaded());
  EXPECT_TRUE(waitFor([&] { return screen->chatListArray().back().chatState == ZAMessageDetailObj::kSent; }));
  server_->chat().sendSingle(10002, kDemoUid, "路上小心", now());
  // Two more than before: the user's own line and the friend's, both taken in with no view loaded.
  ASSERT_TRUE(waitFor([&] { return screen->chatListArray().size() == shown + 2; }));
  EXPECT_EQ(texts(*screen).back(), "路上小心");

  stack_->popWidget(stack_->currentWidget().get(), false);
  // The stack shows the screen again and it has a table once more, so the view was rebuilt.
  ASSERT_TRUE(waitFor([&] { return stack_->currentWidget() == screen && screen->detailListTableView(); }));
  // The latest page, loaded again, adds nothing.
  ASSERT_TRUE(waitFor([&] { return !screen->detailListTableView()->refreshing(); }));
  EXPECT_EQ(screen->chatListArray().size(), shown + 2);
  // The list and the new table are compared separately: rows could be right in the data and still
  // be missing from the table.
  EXPECT_EQ(screen->detailListTableView()->numberOfRows(0), static_cast<int>(shown + 2));
}

TEST_F(ChatScreenTest, PullingDownLoadsTheOlderPageAndAPageTwiceAddsNothing) {
  auto screen = open<ZAChatDetailViewController>("ZAChatDetailViewController", singleChat("10003", "王芳"));
  ASSERT_TRUE(screen);
  ASSERT_TRUE(waitFor([&] { return screen->chatListArray().size() == 20; }));
  EXPECT_EQ(texts(*screen).back(), "第10000条消息");
  // Calls what the table calls on a pull. Pages hold 20 lines: the first is 9981 to 10000, and
  // this one puts 9961 to 9980 in front.
  screen->tableViewNeedRefresh(*screen->detailListTableView());
  ASSERT_TRUE(waitFor([&] { return screen->chatListArray().size() == 40; }));
  EXPECT_EQ(texts(*screen).front(), "第9961条消息");
  EXPECT_EQ(texts(*screen).back(), "第10000条消息");
  screen->refreshRecentChatList();  // the latest page again
  // Waits for the engine to have no requests left, since a repeated page changes nothing that
  // could be waited for. The test starts no connection itself; a standing poll would keep this
  // list from emptying.
  ASSERT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(screen->chatListArray().size(), 40u);
}

TEST_F(ChatScreenTest, AGroupChatShowsItsMembersLinesAndTitle) {
  chat().start();
  ASSERT_TRUE(connected());
  auto screen = open<ZAChatDetailViewController>(
      "ZAChatDetailViewController",
      base::Dictionary::make(
          {{"chatType", 1},
           {"chatid", "9001"},
           {"json", base::Dictionary::make(
                        {{"gid", "9001T"}, {"ginfo", base::Dictionary::make({{"name", "小分队"}})}})}}));
  ASSERT_TRUE(screen);
  // The title is the general one for group chats, not the "小分队" given in the record.
  EXPECT_EQ(screen->title(), "多聊");
  // Asked of the server instead of written as a number, so lines sent to the group earlier do not
  // upset the test.
  const auto lines = server_->chat().groupHistory("9001T", 20).size();
  ASSERT_TRUE(waitFor([&] { return screen->chatListArray().size() == lines; }));
  EXPECT_EQ(screen->chatListArray()[0].fname, "张伟");
  EXPECT_EQ(screen->chatListArray()[2].fuid, "10001");
  server_->chat().sendGroup(kPeerUid, "9001T", "出发！", now());
  ASSERT_TRUE(waitFor([&] { return screen->chatListArray().size() == lines + 1; }));
  EXPECT_EQ(screen->chatListArray().back().fname, "周小北");
  screen->sendText("等等我");
  EXPECT_TRUE(waitFor([&] { return screen->chatListArray().back().chatState == ZAMessageDetailObj::kSent; }));
  // One line from the friend and one of the user's own; the echo of the latter must not add a
  // third.
  EXPECT_EQ(screen->chatListArray().size(), lines + 2);
}

TEST_F(ChatScreenTest, ChatInfoInvitesCreatesAndQuits) {
  auto sent = std::make_shared<RecordingObserver>();
  for (const char* c : {"ZAChatGroupInviteData", "ZAChatGroupCreateData", "ZAChatGroupExitData"})
    ZEEngine::sharedInstance().addDataObserver(sent, c);
  // Stands in for the friend picker's result: n entries with uids from 10020 upwards, so ids(2) is
  // 10020 and 10021.
  auto ids = [](int n) {
    auto list = base::Array::make();
    for (int i = 0; i < n; ++i) list->push(base::Dictionary::make({{"fuid", std::to_string(10020 + i)}}));
    return list;
  };
  // A single chat: the chosen friends and then the current one make a new chat.
  auto single = open<ZAChatSettingViewController>(
      "ZAChatSettingViewController", base::Dictionary::make({{"uid", "10007"}, {"isgroup", false}}));
  ASSERT_TRUE(single);
  // Called for its effect: the screen's view is loaded as if it were on display.
  single->view();
  single->zaFriendSelectDidSelected(*shell_->container, ids(100));  // too many: nothing
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(sent->count("added"), 0u);
  single->zaFriendSelectDidSelected(*shell_->container, ids(2));
  // The success count covers all three watched categories and keeps growing: 1 after the create, 2
  // after the invite, 3 after the exit.
  ASSERT_TRUE(waitFor([&] { return sent->count("success") == 1; }));
  auto create = sent->events().front().task;
  EXPECT_EQ(create->dataCategory().text(), "ZAChatGroupCreateData");
  // The new group's id is not known here, so it is found through 10020, one of the chosen friends.
  auto made = server_->chat().groupsOf(10020);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(server_->chat().members(made[0]),
            (std::vector<std::int64_t>{10001, 10007, 10020, 10021}));  // the creator joins too

  // A group: 99 invited is allowed; the answer's members go to the store before the
  // stored ones.
  auto group = open<ZAChatSettingViewController>(
      "ZAChatSettingViewController", base::Dictionary::make({{"uid", "9001T"}, {"isgroup", true}}));
  ASSERT_TRUE(group);
  group->view();
  // The group's record has to be in the store first, because the invited members are joined to the
  // stored ones.
  ASSERT_TRUE(waitFor([] { return ZAChatDBManager::sharedInstance()->getGroupInfo("9001T").has_value(); }));
  group->zaFriendSelectDidSelected(*shell_->container, ids(99));
  EXPECT_TRUE(gone(group));
  ASSERT_TRUE(waitFor([&] { return sent->count("success") == 2; }));
  auto stored = ZAChatDBManager::sharedInstance()->getGroupInfo("9001T");
  ASSERT_TRUE(stored);
  // 99 invited and the 3 members already stored; the first entry shows that the new ones stand in
  // front.
  EXPECT_EQ(stored->uids.size(), 99u + 3u);
  EXPECT_EQ(stored->uids.front(), "10020");

  // The poll's leave object carries no members: the panel stays; a stored record changes it.
  auto info = open<ZAChatSettingViewController>(
      "ZAChatSettingViewController", base::Dictionary::make({{"uid", "9001T"}, {"isgroup", true}}));
  ASSERT_TRUE(info);
  info->view();
  const auto shown = info->arrOfChatPerson().size();
  // The event is handled during the call, so the list can be compared on the next line without a
  // wait.
  ZAUtils_EventBus::dispatchEvent(chat_keys::kGroupUserQuit,
                                  base::Dictionary::make({{"gid", "9001T"}, {"uid", "10007"}}));
  EXPECT_EQ(info->arrOfChatPerson().size(), shown);
  ZAChatDBDataGroupInfo left;
  left.gid = "9001T";
  left.uids = {"10002"};
  ZAUtils_EventBus::dispatchEvent(chat_keys::kGroupUserQuit, left.convert2ZEJson().json());
  // The record now names a single member, so the panel is built from it again and shows one person
  // at most.
  EXPECT_LE(info->arrOfChatPerson().size(), 1u);

  // Quitting a group leaves it on the server and forgets it here.
  ASSERT_TRUE(ZAChatDBManager::sharedInstance()->insertGroupChatWithData([] {
    ZAChatJsonData r;
    r.GroupId = "9001T";
    r.chatcmid = "1";
    r.contents = R"({"content":"x"})";
    return r;
  }()));
  info->toExitGroupChat();
  ASSERT_TRUE(info->actionSheet());
  // Cancel is pressed first and must leave the stored message alone; the same sheet then takes the
  // confirming button.
  info->clickedButtonAtIndex(*info->actionSheet(), info->actionSheet()->cancelButtonIndex());
  EXPECT_EQ(ZAChatDBManager::sharedInstance()->messageCount("9001T", true), 1u);
  info->clickedButtonAtIndex(*info->actionSheet(), info->actionSheet()->firstOtherButtonIndex());
  // The local conversation is gone at once, before the server has answered; leaving on the server
  // is waited for separately.
  EXPECT_EQ(ZAChatDBManager::sharedInstance()->messageCount("9001T", true), 0u);
  ASSERT_TRUE(waitFor([&] { return sent->count("success") == 3; }));
  auto members = server_->chat().members("9001T");
  EXPECT_EQ(std::count(members.begin(), members.end(), kDemoUid), 0);
  ZEEngine::sharedInstance().removeDataObserver(sent);
}

}  // namespace
