/*
 * Starts the client for a test with recording doubles in place of its services, outside kits and
 * screens, and takes it down again so that the next test finds nothing left over. SetUp puts the
 * doubles in place before the test calls launch; the services and kits then append to the one list
 * behind journal(), which the tests read. A stored session has to be written between SetUp and
 * launch, since it is read at start-up. TearDown stops the network and the shell first and gives
 * the data folder back last.
 */
#include "ShellTestSupport.h"

#include "../core/EngineTestSupport.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZABgAnimationView.h"
#include "frame/ZAInternalGuideView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Screen.h"

namespace shell_test {

// One list for the whole process, made on first use, so a service constructed early can already
// write to it. It outlives each fixture, which is why SetUp empties it.
std::vector<std::string>& journal() {
  static std::vector<std::string> calls;
  return calls;
}

namespace {

// A service of a subsystem that is not built: it writes "Name.operation".
#define TEST_SERVICE(Cls, Name)                                      \
  class Cls : public ZENamedService {                                \
   public:                                                           \
    Cls() { journal().push_back(Name ".made"); }                     \
    void perform(std::string_view op, const base::Value&) override { \
      journal().push_back(std::string(Name ".") + std::string(op));  \
    }                                                                \
  };                                                                 \
  TAVELO_REGISTER_CLASS_NAMED(Cls, Name)

// The second argument is both the registered name and the journal prefix: an operation "start" on
// this service is written as "ZAChatServiceManager.start".
TEST_SERVICE(TestChatService, "ZAChatServiceManager");
TEST_SERVICE(TestNoticeManager, "ZANoticeManager");
TEST_SERVICE(TestLocalPush, "ZALocalPushManager");
TEST_SERVICE(TestRemind, "ZARemindManager");
TEST_SERVICE(TestFriendNumber, "ZAFriendNumberManager");
TEST_SERVICE(TestBirthFriend, "ZACheckBirthFriendManager");
TEST_SERVICE(TestSendGift, "ZASendGiftManager");
TEST_SERVICE(TestUserConfig, "ZAUserConfigManager");

// The screens the shell opens.
class TestShellScreen : public ZEBaseViewController {};
TAVELO_REGISTER_CLASS(TestShellScreen);

// The outside kits: made, authorised, handed links and woken up.
class TestKit : public services::OutsideKit {
 public:
  TestKit(Service s, base::DictionaryRef settings) : OutsideKit(s, std::move(settings)) {
    journal().push_back("kit." + name() + ".made");
  }
  void setAuthorization(const Authorization& a) override {
    // The base class keeps its own handling; the journal line is added to it. Token "t" and user
    // "7" on the Weibo kit give "kit.weibo.authorised t 7".
    OutsideKit::setAuthorization(a);
    journal().push_back("kit." + name() + ".authorised " + a.accessToken + " " + a.userId);
  }
  bool handleOpenURL(const std::string& url) override {
    journal().push_back("kit." + name() + ".url " + url);
    return true;
  }
  // A WeChat link carries a request and a response, both the link's text.
  bool handleOpenURL(const std::string& url, Delegate& delegate) override {
    // Goes through the one-argument form, so the link is written to the journal once, before the
    // delegate hears of it. The request comes before the response, and both arrive before this
    // call returns.
    handleOpenURL(url);
    delegate.kitRequest(*this, base::Value(url));
    delegate.kitResponse(*this, base::Value(url));
    return true;
  }
  void applicationDidBecomeActive() override { journal().push_back("kit." + name() + ".active"); }
  std::string name() const {
    return service() == Service::Weibo ? "weibo" : service() == Service::QQ ? "qq" : "wechat";
  }
};

}  // namespace

void ShellTest::SetUp() {
  base::Paths::setDataDirOverride(home_.path());
  // A fixture that needs a server sets its own address after this SetUp and resets ZAConfigs
  // again, as SplashTest does.
  EXPECT_TRUE(base::Preferences::standard().set("api_host", "http://127.0.0.1:9"));  // nothing answers there
  EXPECT_TRUE(base::Preferences::standard().synchronize());
  ui::Screen::main().reset();
  ui::Application::shared().reset();
  ui::StatusBarOverlay::shared().reset();
  base::UsageReport::clear();
  // The reminders' manager, the friend and birthday polls, the gift sender and the
  // chat connection are built; the shell's tests still only see what the shell asks
  // of them, so the recorders take their names over the real ones.
  base::ClassRegistry::add<TestLocalPush>("ZALocalPushManager");
  base::ClassRegistry::add<TestFriendNumber>("ZAFriendNumberManager");
  base::ClassRegistry::add<TestBirthFriend>("ZACheckBirthFriendManager");
  base::ClassRegistry::add<TestSendGift>("ZASendGiftManager");
  base::ClassRegistry::add<TestChatService>("ZAChatServiceManager");
  base::ClassRegistry::add<TestNoticeManager>("ZANoticeManager");
  base::ClassRegistry::add<TestRemind>("ZARemindManager");
  // Comes after the registrations above, so that services asked for from here on are made from the
  // recorders.
  ZENamedService::purgeAll();
  ZAConfigs::resetSharedInstance();
  ZALogService::resetSharedInstance();
  // Emptied after the purge and the resets, so a test sees only what its own run writes.
  journal().clear();
  services::OutsideKit::setFactory([](services::OutsideKit::Service s, const base::DictionaryRef& settings) {
    return std::make_shared<TestKit>(s, settings);
  });
  auto rows = base::Array::make();
  for (const char* id : kScreens) {
    auto row = base::Dictionary::make({{"uuid", id}, {"class", "TestShellScreen"}});
    // Only this one of the screens carries the menu flag. The id is wrapped in a string because
    // comparing two char pointers would compare addresses.
    if (std::string(id) == "ZAMenuScreen") row->set("show_ugc_menu", true);
    rows->push(base::Value(row));
  }
  ZENavigationController::setRegistryRows(rows);
}

void ShellTest::TearDown() {
  // Forty steps of 0.05 s, with the run loop emptied after each, let short timers and fades run
  // out while the shell still stands.
  advance(2);
  ZEEngine::sharedInstance().cancelAllNetWork();
  // Waits until the engine lists no request, so that none is still open when the shell is shut
  // down.
  base::RunLoop::main().runUntil([] { return ZEEngine::sharedInstance().getAllRequest().empty(); });
  ZEAppStartup::shutDown();
  shell_.reset();
  ZAInternalGuideView::purgeSharedInstance();
  ZABgAnimationView::sharedInstance()->stopAnimation();
  ZEUploadQueueItemsManager::purgeSharedInstance();
  ZEDataManager::sharedInstance().clearAllMemory();
  ZALogService::resetSharedInstance();
  ZAConfigs::resetSharedInstance();
  ZENamedService::purgeAll();
  ZEUGCMenu::purgeSharedInstance();
  // An empty function takes the TestKit factory away again.
  services::OutsideKit::setFactory({});
  ui::StatusBarOverlay::shared().reset();
  ui::Application::shared().reset();
  base::RunLoop::main().runUntilIdle();
  // Writes must finish while the override still points at home_, which is destroyed only after
  // TearDown.
  engine_test::settleDataFolderWrites();
  base::Paths::setDataDirOverride({});
}

void ShellTest::storeSession(bool halfMade) {
  auto& configs = ZAConfigs::sharedInstance();
  configs.setupOAuthSuccesWithToken(std::string("token"), std::string("secret"), std::string("10001"));
  auto me = configs.myUserInfo();
  me->setName(std::string("王小明"));
  me->setIsSemiAccount(halfMade);
  // A failed assertion returns from this helper only, so the caller's test body goes on.
  ASSERT_TRUE(me->sychronizeToDisk());
  ZAConfigs::resetSharedInstance();  // read back as the next start-up does
}

std::shared_ptr<ZEAppDelegate> ShellTest::launch(const ZEAppDelegate::LaunchOptions& options) {
  // The fixture holds its own reference, so the shell lives until TearDown even when the test
  // ignores the result.
  shell_ = ZEAppStartup::launch(options);
  return shell_;
}

std::vector<std::string> ShellTest::uuids(const ZENavigationController& stack) {
  std::vector<std::string> out;
  for (int i = 0; i < stack.getControllerStackCount(); ++i)
    out.push_back(stack.getControllerWithIndex(i)->uuid());
  return out;
}

std::vector<std::string> ShellTest::logged(int type, bool withValue) {
  std::vector<std::string> out;
  for (const auto& e : *ZALogService::sharedInstance().entries()) {
    const auto& d = e.dictionaryValue();
    // Types are compared as text: 151 matches an entry whose logtype reads "151".
    if (d->get("logtype").stringValue() != std::to_string(type)) continue;
    std::string line = d->get("action").stringValue();
    if (withValue) line += "=" + d->get("actionvalue").stringValue();
    out.push_back(line);
  }
  return out;
}

}  // namespace shell_test
