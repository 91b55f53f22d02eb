/*
 * Launches the shell against test doubles and checks what start-up, push payloads, links, app
 * state changes, sign-in, sign-out and the screen walk do to it. A test usually prepares stored
 * state first, because launch() acts on what it finds, then calls advance() so that queued steps
 * and animations finish before anything is checked. The evidence comes from three places: the
 * shared journal of service and kit calls, the usage entries read with logged(), and the shell's
 * own controller stacks. Tests that compare the whole journal clear it just before the action they
 * measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ShellTestSupport.h"
#include "app/ShotsWalk.h"
#include "app/ZAAppDelegate.h"
#include "app/ZAHeaderIconAvatar.h"
#include "app/ZAMotionWindow.h"
#include "core/ZAKitAuthorization.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEStretchableImageCache.h"
#include "frame/QVSidePanelController.h"
#include "frame/ZABgAnimationView.h"
#include "frame/ZAInternalGuideView.h"
#include "frame/ZAUploadStatusBarDelegate.h"
#include "frame/ZEDashboardViewController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Paths.h"
#include "platform/gfx/Image.h"

namespace {

using shell_test::journal;
using shell_test::ShellTest;

// The journal without the services' creations.
std::vector<std::string> calls() {
  // Several tests compare the result with a complete list, so a service that happened to be
  // created during the measured action would otherwise break the equality.
  std::vector<std::string> out;
  for (const auto& call : journal())
    if (!call.ends_with(".made")) out.push_back(call);
  return out;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The order in which the entries of `wanted` appear in the journal.
std::vector<std::string> inOrder(const std::vector<std::string>& wanted) {
  // Repeats are kept, so comparing the result with `wanted` itself proves two things at once: the
  // entries came in that order, and each came exactly once.
  std::vector<std::string> out;
  for (const auto& call : journal())
    if (has(wanted, call)) out.push_back(call);
  return out;
}

// Wraps the text a push carries under "a": a numeric code, then its arguments separated by commas,
// as in "3003,Amy,42,777".
base::DictionaryRef payload(const std::string& a) { return base::Dictionary::make({{"a", a}}); }

// A modal screen, presented over the centre.
class TestPresentedScreen : public ui::ViewController {};

TEST_F(ShellTest, ASignedOutLaunchCoversTheWindowAndStillRunsTheHooksOnce) {
  auto shell = launch();
  advance(0.5);
  // The kit and the listeners come first, the hooks inside the first screen's step,
  // then the reminders, the kits and the coach mark.
  auto reports = base::UsageReport::reports();
  // An assertion that stops the test, because the lines below index the first two reports.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports[0].kind, base::UsageReport::Kind::Start);
  EXPECT_EQ(reports[0].attributes->get("channel").stringValue(), "App Store");
  EXPECT_EQ(reports[1].kind, base::UsageReport::Kind::UpdateOnlineConfig);
  const std::vector<std::string> order = {"ZARemindManager.checkMustBeUpdate",
                                          "ZARemindManager.startCheckRemindTask",
                                          "ZANoticeManager.startNoticeAlertPerRequest",
                                          "ZANoticeManager.startNoticeLoopService",
                                          "ZANoticeManager.checkTeamNewMessage",
                                          "ZAFriendNumberManager.startCheckFriendNumberState",
                                          "ZACheckBirthFriendManager.startCheckBirthFriend",
                                          "ZAUserConfigManager.made",
                                          "ZALocalPushManager.cleanLocalPush",
                                          "kit.weibo.made",
                                          "kit.qq.made",
                                          "kit.wechat.made"};
  // Other journal entries may lie between these; only the relative order and the single occurrence
  // of the listed ones count.
  EXPECT_EQ(inOrder(order), order);
  // The coach mark of this version's first launch is up.
  EXPECT_FALSE(ZAInternalGuideView::sharedInstance()->guideWindow()->isHidden());
  EXPECT_EQ(ZAInternalGuideView::sharedInstance()->currentType(), 8);
  EXPECT_FALSE(has(journal(), "ZAChatServiceManager.start"));  // nobody signed in

  // Signed out, the login stack's view sits directly in the window while the main stack has no
  // screen at all.
  EXPECT_EQ(shell->loginNavigation()->view()->superview(), shell->window().get());
  EXPECT_EQ(shell->mainNavigationController()->getControllerStackCount(), 0);
  EXPECT_EQ(shell->qvSidePanelController()->leftFixedWidth(), 271);
  EXPECT_EQ(shell->qvSidePanelController()->leftPanel(), shell->leftPanelController());
  EXPECT_EQ(ui::Application::shared().remoteNotificationTypes(), 7);
  EXPECT_EQ(ui::StatusBarOverlay::shared().delegate(), ZAUploadStatusBarDelegate::sharedInstance());
  EXPECT_FALSE(base::Preferences::standard().getBool("fortune_show_alert"));
  // The install ping goes to the API host in use, without the device's name.
  EXPECT_EQ(ZEAppDelegate::installPingUrl().rfind("http://127.0.0.1:9/ping/", 0), 0u);
  EXPECT_EQ(ZEAppDelegate::installPingUrl().find("devicename"), std::string::npos);
}

TEST_F(ShellTest, ASignedInLaunchOpensTheFeedStartsChatAndHandsTheKitsTheirTokens) {
  // The session has to be stored before launch(), since start-up decides from it between the login
  // cover and the feed.
  storeSession();
  // Only QQ's authorisation is stored, so after start-up the QQ kit has an "authorised" entry in
  // the journal and the Weibo kit has none.
  ASSERT_TRUE(ZAKitAuthorization::write(
      ZAKitAuthorization::kQQAuthData,
      base::Dictionary::make(
          {{"AccessTokenKey", "qq-token"}, {"ExpirationDateKey", "2030-01-01"}, {"OpenId", "open-7"}})));
  auto shell = launch();
  advance(0.5);
  EXPECT_EQ(uuids(*shell->mainNavigationController()), (std::vector<std::string>{"DynamicViewController"}));
  EXPECT_FALSE(shell->loginNavigation()->view()->superview());
  EXPECT_TRUE(has(journal(), "ZAChatServiceManager.start"));
  EXPECT_TRUE(has(journal(), "kit.qq.authorised qq-token open-7"));
  EXPECT_FALSE(has(journal(), "kit.weibo.authorised"));
  // The screens reach the same kit objects.
  EXPECT_EQ(services::OutsideKit::shared(services::OutsideKit::Service::QQ), shell->qqClient());
  EXPECT_EQ(services::OutsideKit::shared(services::OutsideKit::Service::WeChat), shell->weChatKit());
  // The menu's header shows the feed's avatar, tappable.
  const auto& header = shell->leftPanelController()->view()->subviews();
  auto avatar = std::find_if(header.begin(), header.end(),
                             [](const auto& v) { return dynamic_cast<ZAHeaderIconAvatar*>(v.get()); });
  ASSERT_NE(avatar, header.end());
  EXPECT_TRUE((*avatar)->isUserInteractionEnabled());
  EXPECT_GT((*avatar)->frame().size.width, 0);
  // The token is not kept in the clear.
  auto plain = base::Preferences::standard().getDictionary("QQAuthData");
  // The stored entry still exists and keeps its harmless fields readable; only the access token is
  // missing from the dictionary that a plain preferences read returns.
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->contains("AccessTokenKey"));
  EXPECT_EQ(plain->get("OpenId").stringValue(), "open-7");
}

TEST_F(ShellTest, APushThatLaunchedTheClientOpensItsScreen) {
  // One launch payload and everything it must leave behind: both navigation stacks, the menu row,
  // the usage entries and the data given to the top screen.
  struct Case {
    std::string a;
    std::vector<std::string> main;  // the main stack afterwards
    // An empty string means that the cover stack must hold no screen, not that the check is left
    // out.
    std::string square;             // the cover stack's screen
    int row;                        // the left menu's row (-1: left as it was)
    // The exact entries expected under usage id 6; an empty list demands that nothing was logged
    // there.
    std::vector<std::string> pushLog;
    // A null value skips the data check for that case.
    base::DictionaryRef detail;  // data of the top screen when given
  };
  auto d = [](std::initializer_list<base::Dictionary::Entry> e) { return base::Dictionary::make(e); };
  const std::string feed = "DynamicViewController", team = "ZATeamHomePageViewController";
  // Arguments are positional after the code. "3003,Amy,42,777" gives the name Amy, fuid 42 and
  // repasteId 777; "3007,88,5,42,Amy" gives gid 88, topicid 5, fuid 42 and the name last. 3008
  // carries no user, so the signed-in user's own id 10001 and name fill those fields. Too few
  // arguments or a malformed id fall back to the parent screen without a detail page. The code of
  // twenty nines does not fit in 64 bits and is treated like an unknown one.
  const Case cases[] = {
      {"3001", {"ZAMessageCenterViewController"}, "", 5, {"msg"}, d({{"toDisplayTab", 0}})},
      {"3002", {"ZAMessageCenterViewController"}, "", 5, {"msg"}, d({{"toDisplayTab", 1}})},
      {"3003,Amy,42,777",
       {feed, "ZADetailViewController"},
       "",
       0,
       {"repaste"},
       d({{"repasteId", "777"}, {"repasteTitle", "Amy的转帖"}, {"fuid", "42"}})},
      {"3003,Amy", {feed}, "", 0, {}, nullptr},
      {"3003,Amy,4x2,777", {feed}, "", 0, {}, nullptr},  // an id that is no number: no detail
      {"3004", {feed}, "ZEFortuneController", -1, {"destiny"}, nullptr},
      {"3005", {feed}, "", 0, {"other"}, nullptr},
      {"", {feed}, "", 0, {"other"}, nullptr},
      {"99999999999999999999", {feed}, "", 0, {"other"}, nullptr},
      {"3006,88", {team, "ZATeamDetailViewController"}, "", 3, {}, d({{"gid", "88"}, {"title", "桔瓦小组"}})},
      {"3006", {team}, "", 3, {}, nullptr},
      {"3007,88,5,42,Amy",
       {team, "ZATeamRepasteViewController"},
       "",
       3,
       {},
       d({{"gid", "88"}, {"topicid", "5"}, {"fuid", "42"}, {"title", "Amy的发言"}})},
      {"3008,88,5",
       {team, "ZATeamRepasteViewController"},
       "",
       3,
       {},
       d({{"gid", "88"}, {"topicid", "5"}, {"fuid", "10001"}, {"title", "王小明的发言"}})},
      {"4001", {feed}, "ZAAppListViewController", -1, {"other"}, nullptr},
      {"3001," + std::string(5000, '9'), {feed}, "", -1, {}, nullptr},  // oversized: dropped
  };
  for (const auto& c : cases) {
    // The cut keeps failure messages readable, as the last payload is 5005 characters long.
    SCOPED_TRACE(c.a.substr(0, 40));
    storeSession();
    ZEAppDelegate::LaunchOptions options;
    options.remoteNotification = payload(c.a);
    auto shell = launch(options);
    advance(1);
    EXPECT_EQ(uuids(*shell->mainNavigationController()), c.main);
    EXPECT_EQ(uuids(*shell->squareNavigationController()),
              c.square.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.square});
    // A negative row leaves the selection unchecked, for cases where the push opens a cover screen
    // or is dropped.
    if (c.row >= 0) {
      EXPECT_EQ(shell->leftPanelController()->currentSelectIndexpath(), ui::IndexPath::forRow(c.row, 0));
    }
    EXPECT_EQ(logged(6), c.pushLog);
    // The launch from a push is counted in every case, even when the payload is unusable or
    // oversized.
    EXPECT_EQ(logged(5), std::vector<std::string>{"in"});
    if (c.detail) {
      // Compared through a boolean so that a mismatch prints the readable description of the data
      // actually received.
      auto top = shell->mainNavigationController()->currentWidget();
      EXPECT_TRUE(top->data() == base::Value(c.detail)) << top->data().description();
    }
    if (c.a == "3003,Amy,42,777") {
      EXPECT_EQ(logged(127), std::vector<std::string>{"push"});
    }
    // Each case needs a start-up of its own, so the fixture is rebuilt by hand. SetUp() comes last
    // because the framework runs one more TearDown() after the loop, and that call needs a fixture
    // to take down.
    TearDown();
    SetUp();
  }
}

TEST_F(ShellTest, OnlyAWebAddressFromAPushIsOpened) {
  storeSession();
  auto shell = launch();
  advance(0.5);
  for (const char* url :
       {"javascript:alert(1)", "file:///etc/passwd", "tavelo://x", "", "https://up.tavelo.test/3.9"})
    shell->handleRemoteUserInfo(
        base::Dictionary::make({{"aps", base::Value(base::Dictionary::make({{"updateurl", url}}))}}));
  // Five addresses were handed in and one came through: other schemes and the empty string are
  // ignored without stopping later pushes from being handled.
  EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"https://up.tavelo.test/3.9"});
  // A wrongly typed "a" counts as missing; not a dictionary at all, as nothing.
  shell->handleRemoteUserInfo(base::Dictionary::make({{"a", 3001}}));
  shell->handleRemoteUserInfo(nullptr);
  advance(0.5);
  // The number 3001 would have opened the message centre had it been accepted in place of the
  // string "3001"; the feed still being alone shows that it was not.
  EXPECT_EQ(uuids(*shell->mainNavigationController()), std::vector<std::string>{"DynamicViewController"});
}

// Without a session the payload is not even sorted by kind: id 5 records the launch, id 6 stays
// empty and no screen is pushed behind the login cover.
TEST_F(ShellTest, APushThatLaunchesASignedOutClientIsOnlyCounted) {
  ZEAppDelegate::LaunchOptions options;
  options.remoteNotification = payload("3001");
  auto shell = launch(options);
  advance(0.5);
  EXPECT_EQ(shell->mainNavigationController()->getControllerStackCount(), 0);
  EXPECT_EQ(logged(5), std::vector<std::string>{"in"});
  EXPECT_TRUE(logged(6).empty());
}

TEST_F(ShellTest, APushWhileRunningIsOnlyLogged) {
  storeSession();
  auto shell = launch();
  advance(0.5);
  // The same payload that opens a detail page at launch must not move a user who is already in the
  // app.
  shell->didReceiveRemoteNotification(payload("3003,Amy,42,777"));
  shell->didReceiveRemoteNotification(payload("3003,Amy"));
  shell->didReceiveRemoteNotification(payload("3002"));
  shell->didReceiveRemoteNotification(payload("4001"));
  advance(0.5);
  // Passing true adds the value to each entry, so the repaste shows its fuid 42. Four pushes give
  // three entries, because "3003,Amy" lacks the ids and is not logged.
  EXPECT_EQ(logged(6, true), (std::vector<std::string>{"repaste=42", "msg=msg", "other=other"}));
  EXPECT_EQ(uuids(*shell->mainNavigationController()), std::vector<std::string>{"DynamicViewController"});
  EXPECT_TRUE(uuids(*shell->squareNavigationController()).empty());
}

TEST_F(ShellTest, LinksGoToTheKitOfTheirSourceApplication) {
  auto shell = launch();
  std::vector<std::string> responses;
  int token = 0;
  // The address of `token` serves only as the observer's identity, which the removal at the end
  // needs again.
  base::NotificationCenter::defaultCenter().addObserver(
      &token, "WeiXinOnResp",
      [&](const base::Notification& n) { responses.push_back(n.object.stringValue()); });
  EXPECT_TRUE(shell->openURL("tencent100264951://qzapp", "com.tencent.mqq"));
  EXPECT_TRUE(shell->openURL("wb2837194650://response", "com.sina.weibo"));
  EXPECT_TRUE(shell->openURL("wx3c9d2a7b5e1f4068://pay", "com.tencent.xin"));
  EXPECT_TRUE(shell->openURL("other://x", "com.example.other"));
  EXPECT_EQ(inOrder({"kit.qq.url tencent100264951://qzapp", "kit.weibo.url wb2837194650://response",
                     "kit.wechat.url wx3c9d2a7b5e1f4068://pay"})
                .size(),
            3u);
  // A link from an unknown application is still answered with true, but the QQ kit does not get to
  // see it.
  EXPECT_FALSE(has(journal(), "kit.qq.url other://x"));
  // WeChat's response reaches the share screens once, whichever way the link came.
  EXPECT_TRUE(shell->handleOpenURL("wx3c9d2a7b5e1f4068://share"));
  // The first link came with WeChat as its source application, the second through handleOpenURL()
  // with no source at all; each produced one notification.
  EXPECT_EQ(responses, (std::vector<std::string>{"wx3c9d2a7b5e1f4068://pay", "wx3c9d2a7b5e1f4068://share"}));
  // The default centre outlives the test and the callback writes to a local vector, so leaving it
  // registered would let a later notification write to dead memory.
  base::NotificationCenter::defaultCenter().removeObserver(&token);
}

TEST_F(ShellTest, BackgroundForegroundActiveAndTerminationRunTheirLists) {
  storeSession();
  auto shell = launch();
  advance(0.5);
  // Drops the start-up's calls, so that the lists below hold only what each state change caused.
  journal().clear();
  auto& app = ui::Application::shared();
  app.enterBackground();
  EXPECT_EQ(calls(), (std::vector<std::string>{"ZAChatServiceManager.stop", "ZALocalPushManager.startWork"}));
  auto animation = ZABgAnimationView::sharedInstance();
  // The animation view is let go in the background and built again from the stored choice on
  // return.
  EXPECT_FALSE(animation->flowerView());
  EXPECT_EQ(logged(3).back(), "starttime");
  journal().clear();
  app.enterForeground();
  app.becomeActive();
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"ZALocalPushManager.cleanLocalPush", "ZAChatServiceManager.start",
                                      "ZARemindManager.checkMustBeUpdate", "kit.weibo.active"}));
  EXPECT_TRUE(animation->flowerView());  // the stored choice, the flower by default
  EXPECT_EQ(logged(3).back(), "endtime");
  journal().clear();
  // The new name is set in memory only. Reading the user back from disk after terminate()
  // therefore proves that termination does the saving.
  ZAConfigs::sharedInstance().myUserInfo()->setName(std::string("李雷"));
  app.terminate();
  EXPECT_EQ(calls(), std::vector<std::string>{"ZAChatServiceManager.stop"});
  EXPECT_EQ(MyUserInfo::loadFromDisk()->name(), std::optional<std::string>("李雷"));
}

TEST_F(ShellTest, LoginCurlsUpAndLogoutCurlsDownOnce) {
  auto shell = launch();
  advance(0.5);
  auto& configs = ZAConfigs::sharedInstance();
  auto cover = shell->loginNavigation()->view();

  // The login screen stores the session, tells everyone, then curls up.
  configs.setupOAuthSuccesWithToken(std::string("t"), std::string("s"), std::string("10001"));
  // Cleared after the session is stored and before the event, so the single chat start below
  // belongs to the event.
  journal().clear();
  ZAUtils_EventBus::dispatchEvent("notify_user_login");
  EXPECT_EQ(uuids(*shell->mainNavigationController()), std::vector<std::string>{"DynamicViewController"});
  EXPECT_EQ(calls(), std::vector<std::string>{"ZAChatServiceManager.start"});
  // The cover is hidden at once, but the signed-in flag changes only when the curl has ended,
  // which is why it is checked on both sides of advance(0.9).
  shell->animationForLogined();
  EXPECT_TRUE(cover->isHidden());
  EXPECT_FALSE(configs.isLoginedForAnimation());
  advance(0.9);
  EXPECT_TRUE(configs.isLoginedForAnimation());

  // Logout: the plug-in's part at once, the session cleared when the curl ends.
  journal().clear();
  shell->requestLogout();
  shell->requestLogout();  // while the curl runs: nothing more
  EXPECT_EQ(calls(), (std::vector<std::string>{"ZAChatServiceManager.reset", "ZANoticeManager.resetAllNum"}));
  // The session has to survive while the curl runs; the uid and the token go together once it
  // ends.
  EXPECT_TRUE(configs.uid());
  EXPECT_FALSE(cover->isHidden());
  EXPECT_EQ(cover->superview(), shell->window().get());
  advance(0.9);
  EXPECT_FALSE(configs.uid());
  EXPECT_FALSE(configs.accessToken());
  EXPECT_FALSE(configs.isLoginedForAnimation());
  shell->requestLogout();  // the login screens show: nothing
  advance(1);
  // Still the two calls of the first request, since the journal was not cleared in between:
  // neither the repeat during the curl nor the request at the login screens added any.
  EXPECT_EQ(calls().size(), 2u);
  // Logging out covers the main stack without emptying it, so the feed is still there underneath.
  EXPECT_EQ(uuids(*shell->mainNavigationController()), std::vector<std::string>{"DynamicViewController"});
}

TEST_F(ShellTest, AForcedLogoutOfAHalfMadeAccountStillClearsItsSession) {
  storeSession(/*halfMade=*/true);
  auto shell = launch();
  advance(0.5);
  auto& configs = ZAConfigs::sharedInstance();
  // This is the special state under test: a token exists although the signed-in flag is off, so
  // the login screens are showing. A logout request with no session left does nothing in that
  // situation, but here it must still clear the token.
  ASSERT_FALSE(configs.isLoginedForAnimation());
  ASSERT_TRUE(configs.accessToken());
  shell->requestLogout();
  // Checked without advance(): with no curl to wait for, the session goes immediately.
  EXPECT_FALSE(configs.accessToken());
  EXPECT_FALSE(configs.uid());
  // Discards the object in memory, so the next access has to load from storage and would bring
  // back a token that had been cleared only in memory.
  ZAConfigs::resetSharedInstance();
  EXPECT_FALSE(ZAConfigs::sharedInstance().accessToken());  // not read back either
}

TEST_F(ShellTest, TheCreateMenuFollowsTheCentreAndTakesTouchesOnlyAtRest) {
  // Records the last alpha and enabled state it was given. The starting values, -1 and false,
  // differ from what the first case expects, so a missing update shows.
  struct Menu : ZEUGCMenu {
    void setMenuAlpha(float a) override { alpha = a; }
    void setMenuEnable(bool on) override { enabled = on; }
    float alpha = -1;
    bool enabled = false;
  };
  auto menu = std::make_shared<Menu>();
  // Static so that the factory can reach it without a capture and it remains valid even if the
  // registry holds the factory after the test has returned.
  static std::shared_ptr<Menu> made;
  made = menu;
  base::ClassRegistry::add("UGCMenuController", typeid(Menu), [] { return base::ObjectRef(made); });
  // Drops a menu made earlier, so that the next one is created through the factory registered
  // above.
  ZEUGCMenu::purgeSharedInstance();
  storeSession();
  auto shell = launch();
  advance(0.5);
  auto container = shell->qvSidePanelController()->centerPanelContainer();
  struct Case {
    double x;
    bool wantsMenu;
    float alpha;
    bool enabled;
  };
  // 271 is the left panel's width. On a screen without the menu, alpha is x / 271 held between 0
  // and 1: 135.5 gives 0.5, -100 gives 0 and 300 gives 1. On a screen that wants the menu it stays
  // 1 at rest and towards the right, and fades towards the left, so -135.5 gives 0.5. Touches are
  // taken only at the exact rest positions 0 and 271.
  const Case cases[] = {{0, false, 0, true},     {271, false, 1, true},  {135.5, false, 0.5f, false},
                        {-100, false, 0, false}, {300, false, 1, false}, {-135.5, true, 0.5f, false},
                        {0, true, 1, true},      {100, true, 1, false}};
  for (const auto& c : cases) {
    shell->pushMainWidget(c.wantsMenu ? "ZAMenuScreen" : "DynamicViewController");
    advance(0.5);
    // Moves the container directly instead of dragging it, so the visibility update has to be
    // requested by hand afterwards.
    gfx::Rect frame = container->frame();
    frame.origin.x = c.x;
    container->setFrame(frame);
    shell->updateUGCMenuVisibility();
    EXPECT_NEAR(menu->alpha, c.alpha, 1e-6) << c.x << " " << c.wantsMenu;
    EXPECT_EQ(menu->enabled, c.enabled) << c.x;
  }
  // Empties the static, so a factory call after this test hands out no menu left over from it.
  made.reset();
}

// A menu row whose screen the registry lacks keeps the screen the user is on.
TEST_F(ShellTest, AMainScreenTheRegistryRefusesKeepsThePresentOne) {
  storeSession();
  auto shell = launch();
  advance(0.5);
  auto main = shell->mainNavigationController();
  auto before = main->currentWidget();
  ASSERT_TRUE(before);
  shell->pushMainWidget("NoSuchScreen");
  advance(0.5);
  // Compares the object itself, not just its name: the refused request must not rebuild the
  // current screen either.
  EXPECT_EQ(main->currentWidget(), before);
  EXPECT_EQ(main->getControllerStackCount(), 1);
  shell->pushMainWidget("ZADetailViewController");
  advance(0.5);
  EXPECT_NE(main->currentWidget(), before);
  // A different screen with the count still at 1 shows that pushMainWidget() replaces the root
  // instead of stacking on it.
  EXPECT_EQ(main->getControllerStackCount(), 1);
}

TEST_F(ShellTest, SwipesPopOnlyWhatIsAboveTheRootAndAShakeIsHeard) {
  storeSession();
  auto shell = launch();
  advance(0.5);
  auto main = shell->mainNavigationController();
  // At the root there is nothing to pop, and the swipe must leave that one screen in place.
  shell->handleNaviSwipeGesture();
  EXPECT_EQ(main->getControllerStackCount(), 1);
  // Pushes on the navigation controller itself, which does stack, so the next swipe has a second
  // screen to remove.
  ASSERT_TRUE(main->pushWidget(main->currentWidget().get(), "ZADetailViewController", false));
  shell->handleNaviSwipeGesture();
  advance(0.5);
  EXPECT_EQ(main->getControllerStackCount(), 1);

  std::vector<std::string> heard;
  auto& center = base::NotificationCenter::defaultCenter();
  for (const char* name : {ZAMotionWindow::kShakeBegan, ZAMotionWindow::kShake})
    center.addObserver(&heard, name, [&heard, name](const base::Notification&) { heard.push_back(name); });
  // A motion that is no shake comes first and must stay silent: three calls, two notifications.
  shell->window()->motionBegan(ZAMotionWindow::kMotionNone);
  shell->window()->motionBegan(ZAMotionWindow::kMotionShake);
  shell->window()->motionEnded(ZAMotionWindow::kMotionShake);
  center.removeObserver(&heard);
  EXPECT_EQ(heard, (std::vector<std::string>{"ZADeviceShakeBegan", "ZADeviceShake"}));
}

TEST_F(ShellTest, AMemoryWarningReachesTheEngineThroughStartUp) {
  launch();
  // Points resource lookup at the temporary folder, so that the cache finds the picture written
  // next; its 64 values fill the 8 by 8 pixels.
  base::Paths::setResourcesDirOverride(home_.path());
  ASSERT_TRUE(gfx::Image::fromPixels(8, 8, std::vector<std::uint32_t>(64, 0xFF000000), 2)
                  .writePng(home_.path() / "x.png"));
  auto& cache = ZEStretchableImageCache::sharedInstance();
  ASSERT_FALSE(cache.imageNamed("x.png", 2, 2).isNull());
  // Makes sure that there is something to evict, as the zero after the warning would otherwise
  // prove nothing.
  ASSERT_GT(cache.count(), 0u);
  ui::Application::shared().receiveMemoryWarning();
  EXPECT_EQ(cache.count(), 0u);
  // The override is shared by the whole process and would otherwise send later tests to this
  // folder.
  base::Paths::setResourcesDirOverride({});
}

TEST_F(ShellTest, ThePlugInLogsUpgradesPartByPartAndSendsTodaysGifts) {
  const std::string current = ZAConfigs::sharedInstance().appVersionString();
  // The case table is written against this version, so another value makes the expectations below
  // meaningless and ends the test.
  ASSERT_EQ(current, "1.0");
  struct Case {
    std::string stored;
    bool upgrade;
  };
  // Versions with more or fewer parts compare part by part, missing parts as 0.
  const Case cases[] = {{"", false},     {"1.0", false},   {"0.9", true},
                        {"1.0.1", true}, {"1.0.0", false}, {"2", true}};
  for (const auto& c : cases) {
    // An empty entry stands for a first launch: no version is stored beforehand, the current one
    // is saved and no upgrade is logged. The stored "1.0.0" equals 1.0 and keeps its own spelling,
    // while "1.0.1" and "2" count as a change although they are higher.
    if (!c.stored.empty()) {
      EXPECT_TRUE(base::Preferences::standard().set(ZAAppDelegate::kVersionKey, c.stored));
    }
    launch();
    EXPECT_EQ(base::Preferences::standard().getString(ZAAppDelegate::kVersionKey),
              c.upgrade || c.stored.empty() ? current : c.stored)
        << c.stored;
    EXPECT_EQ(logged(2, true).size(), c.upgrade ? 1u : 0u) << c.stored;
    if (c.upgrade) {
      // Only the start of the entry is fixed, for example "upgrade=0.9_1.0_"; whatever follows the
      // second underscore is left open.
      EXPECT_EQ(logged(2, true)[0].rfind("upgrade=" + c.stored + "_" + current + "_", 0), 0u);
    }
    TearDown();
    SetUp();
  }

  // Two gifts for today, one for tomorrow, one without a day; the sender takes a
  // gift out of the list once it is accepted, so until then every start-up hands it over.
  const std::string today = ZAConfigs::formateDateToString();
  // The year is always 1990, so a gift can match today only by month and day. "13-40" is no
  // calendar day and therefore cannot match on whatever date the test runs.
  auto gift = [](const std::string& day, const char* fuids) {
    return base::Value(base::Dictionary::make({{"UNIVIEW_USER_BIRTHDAY_DISPLAY", "1990-" + day},
                                               {"kSendGift_Str_Fuids", fuids},
                                               {"kSendGift_Int64_GiftId", 3}}));
  };
  EXPECT_TRUE(base::Preferences::standard().set(
      ZAAppDelegate::kBirthdayGiftsKey,
      base::Value(base::Array::make({gift(today, "1"), gift("13-40", "2"), gift(today, "3"),
                                     base::Value(base::Dictionary::make({{"kSendGift_Str_Fuids", "4"}}))}))));
  launch();
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "ZASendGiftManager.startSendGift"), 2);
  // Imitates a second start in the same process. The fixture is not rebuilt here, because the
  // stored gifts must still be there, and the journal is cleared so that the count is 2 again and
  // not 4.
  ZEAppStartup::shutDown();
  ZENamedService::purgeAll();
  journal().clear();
  launch();
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "ZASendGiftManager.startSendGift"), 2);
}

TEST_F(ShellTest, TheScreenWalkShootsRegisteredScreensAndSkipsTheOthers) {
  storeSession();
  testing_support::TempDir out;
  ShotsWalk::Options options;
  options.out = out.path();
  options.steps = {
      ShotStep::main("menu-screen", "ZAMenuScreen"),
      ShotStep::main("missing", "ZANoSuchScreen"),
      ShotStep::cover("fortune", "ZEFortuneController"),
      ShotStep::push("detail", "ZADetailViewController",
                     base::Value(base::Dictionary::make({{"repasteId", "7"}}))),
      ShotStep::menuRow("messages", 5),
      ShotStep::screen("made", [] { return base::ClassRegistry::createAs<Widget>("TestShellScreen"); }),
      ShotStep::screen("not-made", [] { return std::shared_ptr<Widget>(); }),
  };
  ShotsWalk walk(options);
  // Steps that could not be shown do not make the walk fail; it still returns 0.
  ASSERT_EQ(walk.run(), 0);
  // The walk starts the shell itself and not through launch(), so the fixture's own pointer has to
  // be set here.
  shell_ = ZEAppDelegate::sharedInstance();
  std::vector<std::string> names;
  for (const auto& path : walk.written()) names.push_back(path.filename().string());
  // Numbers are given to pictures, not to steps: "missing" takes none, so the fortune cover is 02,
  // and seven steps give five files.
  EXPECT_EQ(names, (std::vector<std::string>{"01-menu-screen.png", "02-fortune.png", "03-detail.png",
                                             "04-messages.png", "05-made.png"}));
  // Each step starts from the centre at rest: the cover was closed before the detail,
  // the menu row replaced the main screen, and the made screen was popped again.
  EXPECT_EQ(uuids(*shell_->mainNavigationController()),
            (std::vector<std::string>{"ZAMessageCenterViewController"}));
  // The last opened panels and covers must not linger once the walk has ended.
  EXPECT_EQ(shell_->qvSidePanelController()->state(), QVSidePanelController::kStateCenter);
}

TEST_F(ShellTest, ASkippedStepClosesWhatItOpenedBeforeTheNextPicture) {
  storeSession();
  testing_support::TempDir out;
  ShotsWalk::Options options;
  options.out = out.path();
  options.steps = {
      ShotStep::main("main", "ZAMenuScreen"),
      // Its screen opened, then the step found it unfit for a picture.
      {"half-open", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // The screen goes up before the step gives up, so its closing function has real work to
         // do although no picture is taken.
         w.shell().containerControllr()->presentViewController(std::make_shared<TestPresentedScreen>(),
                                                               false);
         return w.skip("half-open", "its page did not load");
       },
       [](ShotsWalk& w) { w.shell().containerControllr()->dismissViewController(false); }},
      {"next", ShotStep::kSignedIn, nullptr},
  };
  ShotsWalk walk(options);
  ASSERT_EQ(walk.run(), 0);
  shell_ = ZEAppDelegate::sharedInstance();
  std::ifstream index(out.path() / ShotsWalk::kIndexName);
  std::vector<std::string> lines;
  for (std::string line; std::getline(index, line);) lines.push_back(line);
  // If the skipped step had not been closed, the second line would name the presented screen. The
  // index gives the class of the object on top, so the screen requested as ZAMenuScreen appears as
  // TestShellScreen.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"01-main.png\tTestShellScreen", "02-next.png\tTestShellScreen"}));
}

TEST_F(ShellTest, TheWalkIndexListsEachPictureWithTheScreenOnTop) {
  storeSession();
  testing_support::TempDir out;
  // A stale index from an earlier walk is replaced, not extended.
  std::ofstream(out.path() / ShotsWalk::kIndexName) << "99-old.png\tOld\n";
  ShotsWalk::Options options;
  options.out = out.path();
  // Returns the outcome that asks for a picture; the matching `dismiss` runs as the step's closing
  // function, so the overlay step does not find this screen on top.
  auto present = [](ShotsWalk& w) {
    w.shell().containerControllr()->presentViewController(std::make_shared<TestPresentedScreen>(), false);
    return ShotStep::kShoot;
  };
  auto dismiss = [](ShotsWalk& w) { w.shell().containerControllr()->dismissViewController(false); };
  // The overlay step opens nothing and names its screen in the last field; that name goes into the
  // index in place of the one found on the stacks.
  options.steps = {
      ShotStep::main("main", "ZAMenuScreen"),
      {"menu-open", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         w.shell().showLeftNaviationController();
         return ShotStep::kShoot;
       }},
      ShotStep::cover("cover", "ZEFortuneController"),
      {"presented", ShotStep::kSignedIn, present, dismiss},
      {"overlay", ShotStep::kSignedIn, nullptr, nullptr, nullptr, "ZAInternalGuideView"},
  };
  ShotsWalk walk(options);
  ASSERT_EQ(walk.run(), 0);
  shell_ = ZEAppDelegate::sharedInstance();
  std::ifstream index(out.path() / ShotsWalk::kIndexName);
  std::vector<std::string> lines;
  for (std::string line; std::getline(index, line);) lines.push_back(line);
  // Taken from an instance because the exact spelling of the name is not relied on.
  const std::string presented = TestPresentedScreen().className();
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "01-main.png\tTestShellScreen", "02-menu-open.png\tZEDashboardViewController",
                       "03-cover.png\tTestShellScreen", "04-presented.png\t" + presented,
                       "05-overlay.png\tZAInternalGuideView"}));
  // Ensures that the name compared above really identifies the class; an empty or generic name on
  // both sides would have matched as well.
  EXPECT_NE(presented.find("TestPresentedScreen"), std::string::npos);
}

}  // namespace
