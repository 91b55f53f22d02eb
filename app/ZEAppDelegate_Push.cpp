// The reactive half of the shell: push payloads, links from other apps, the
// application's state changes, and the page curls between the login screens and
// the signed-in shell.

#include <algorithm>

#include "app/ZAMotionWindow.h"
#include "app/ZEAppDelegate.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "core/ZENamedService.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/QVSidePanelController.h"
#include "frame/ZABgAnimationView.h"
#include "frame/ZEDashboardViewController.h"
#include "frame/ZELoginWelcome.h"
#include "frame/ZENavigationController.h"
#include "frame/ZEUGCMenu.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StringNumber.h"
#include "platform/base/Strings.h"
#include "platform/ui/Application.h"

namespace {

// Payloads are outside input: a field list beyond these sizes is dropped whole.
constexpr std::size_t kMaxPushText = 4096;
constexpr std::size_t kMaxPushFields = 32;
// Counted in bytes, so a name in Chinese reaches the limit with fewer characters. Unlike the two
// limits above, this one costs a push only its detail screen: isName() fails and the main screen
// still opens.
constexpr std::size_t kMaxNameBytes = 256;

constexpr const char* kQQApp = "com.tencent.mqq";
constexpr const char* kWeiboApp = "com.sina.weibo";
constexpr const char* kWeChatApp = "com.tencent.xin";
// The two markers are searched for anywhere inside a link by handleOpenURL(), which isn't told the
// sending app; the ids above are compared whole in openURL().
constexpr const char* kWeiboSsoMarker = "sinaweibosso";
constexpr const char* kQQCallbackMarker = "tencent";

// Empty fields are kept so that later ones hold their positions: "3003,,12" gives "3003", "" and
// "12". Empty text gives one empty field, so the result has at least one entry.
std::vector<std::string> splitFields(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// An id field of a detail push: 1 to 19 digits.
bool isId(const std::string& field) {
  return !field.empty() && field.size() <= 19 &&
         std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An empty name passes; the title built from it is then just the suffix.
bool isName(const std::string& field) { return field.size() <= kMaxNameBytes; }

// The fields of "a", or nothing when "a" is missing, not text, or too large.
std::optional<std::vector<std::string>> pushFields(const base::DictionaryRef& payload) {
  // Callers must tell two failures apart. No value means there is no text in "a", and
  // handleRemoteUserInfo() may then look at "aps"; an empty list means "a" was there but over a
  // limit, and the push ends. splitFields() can't return an empty list itself, so the two don't
  // mix with a real result.
  const base::Value& a = payload->get("a");
  if (!a.isString()) return std::nullopt;
  if (a.stringValue().size() > kMaxPushText) {
    base::Log::warning("push: a payload of oversized fields is dropped");
    return std::vector<std::string>{};
  }
  auto fields = splitFields(a.stringValue());
  if (fields.size() > kMaxPushFields) {
    base::Log::warning("push: a payload of too many fields is dropped");
    return std::vector<std::string>{};
  }
  return fields;
}

base::DictionaryRef dict(std::initializer_list<base::Dictionary::Entry> entries) {
  return base::Dictionary::make(entries);
}

}  // namespace

// ---- Push registration ----

void ZEAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& tokenDescription) {
  // Only angle brackets at the two ends are taken off: "<ab cd>" becomes "ab cd", with the inner
  // space kept.
  std::string token = tokenDescription;
  auto trimmed = [](char c) { return c == '<' || c == '>'; };
  while (!token.empty() && trimmed(token.front())) token.erase(token.begin());
  while (!token.empty() && trimmed(token.back())) token.pop_back();
  // Kept in the shell because useDidLogin() sends it again once another user may have signed in.
  tokenString_ = token;
  sendTokenTasks();
}

void ZEAppDelegate::sendTokenTasks() {
  ZETask::createWithSender(shared_from_this(), "ZALuckyGetConstellation", 0, 0)->addToEngine();
  std::int64_t uid = ZEBaseData::signedInUid();
  // The token goes into the arguments before the task is handed to the engine, so the task can't
  // start without it. The user id is read afresh on each call, which ties the token to whoever is
  // signed in at that moment.
  auto push = ZETask::createWithSender(nullptr, "ZAPushData", 0, uid);
  push->argDict()->set("token", tokenString_);
  push->addToEngine();
}

// ---- Push payloads ----

void ZEAppDelegate::didReceiveRemoteNotification(const base::DictionaryRef& payload) {
  // This half only writes log entries; screens are opened by handleRemoteUserInfo(). Without a
  // signed-in user or a payload neither does anything.
  if (!ZAConfigs::sharedInstance().logined() || !payload) return;
  auto fields = pushFields(payload);
  if (!fields || fields->empty()) return;
  auto& log = ZALogService::sharedInstance();
  switch (base::toInt32((*fields)[0])) {
    case 3001:
    case 3002:
      log.recordPushLogin(std::string("msg"));
      break;
    case 3003:
      // The entry carries the third field, yet four are asked for, the same count that routePush()
      // needs for a detail. A shorter 3003 leaves no entry here.
      if (fields->size() >= 4) log.addLog(6, std::string("repaste"), (*fields)[2]);
      break;
    default:
      log.recordPushLogin(std::string("other"));
      break;
  }
}

void ZEAppDelegate::handleRemoteUserInfo(const base::DictionaryRef& payload) {
  if (!ZAConfigs::sharedInstance().logined() || !payload) return;
  auto fields = pushFields(payload);
  if (!fields) {
    // Without "a": the update address of "aps", opened only when it is a web address.
    const auto& aps = payload->get("aps").dictionaryValue();
    // The conditional makes a value of its own, and binding it to the reference keeps it alive to
    // the end of the block. A missing "aps" therefore reads as an empty value and ends at the next
    // test.
    const base::Value& update = aps ? aps->get("updateurl") : base::Value();
    if (!update.isString() || update.stringValue().empty()) return;
    if (!base::isWebAddress(update.stringValue())) {
      base::Log::warning("push: an update address that is not an http or https URL is dropped");
      return;
    }
    ui::Application::shared().openURL(update.stringValue());
    return;
  }
  // An empty list is a payload that pushFields() dropped; routePush() reads f[0] unchecked and
  // relies on this test.
  if (fields->empty()) return;
  routePush(*fields);
}

void ZEAppDelegate::selectMenuRow(int row) {
  if (leftPanel_) leftPanel_->setItemSelected(ui::IndexPath::forRow(row, 0));
}

// The detail step runs after the main screen was swapped (0.01 s), with the
// create menu asked to hide first.
void ZEAppDelegate::afterMainSwap(std::function<void()> step) {
  ugc_menu::setDelayHide();
  // The steps passed in capture a bare `this`. The weak reference is tested just before the step
  // runs, so a shell destroyed within the delay is not touched.
  std::weak_ptr<base::Object> weak = weak_from_this();
  base::RunLoop::main().callLater(this, 0.01, [weak, step = std::move(step)] {
    if (!weak.expired()) step();
  });
}

// Opens the main screen for the push type first and, where the fields allow, a detail screen on
// top through afterMainSwap(). Bad or too few fields cost only the detail, so the user still lands
// on the matching main screen.
void ZEAppDelegate::routePush(const std::vector<std::string>& f) {
  auto& log = ZALogService::sharedInstance();
  // A field past the end reads as empty text, which isId() refuses.
  auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
  // The stack is popped to its root before the main screen is replaced, so no detail screen from
  // earlier stays above the new one.
  auto mainScreen = [&](const std::string& uuid, const base::Value& data = {}) {
    if (auto current = mainNavigation_->currentWidget())
      mainNavigation_->popToRootWidget(current.get(), false);
    pushMainWidget(uuid, data);
  };
  auto dropDetail = [](const char* why) {
    base::Log::warning(std::string("push: the detail is not opened: ") + why);
  };
  switch (base::toInt32(f[0])) {
    case 3001:
    case 3002:
      log.recordPushLogin(std::string("msg"));
      mainScreen("ZAMessageCenterViewController",
                 base::Value(dict({{"toDisplayTab", base::toInt32(f[0]) == 3001 ? 0 : 1}})));
      selectMenuRow(5);
      return;
    case 3003: {
      // "3003,Ann,12,345" opens repaste 345 of user 12 under the title "Ann的转帖". With
      // "3003,Ann,x,345" the id test fails, detail turns false, and the feed opens without a
      // "repaste" record.
      bool detail = f.size() >= 4;
      if (detail && (!isId(field(2)) || !isId(field(3)) || !isName(field(1)))) {
        dropDetail("bad fields");
        detail = false;
      }
      if (detail) log.recordPushLogin(std::string("repaste"));
      mainScreen(kFeedUuid);
      selectMenuRow(0);
      if (!detail) return;
      auto data = dict({{"repasteId", field(3)}, {"repasteTitle", field(1) + "的转帖"}, {"fuid", field(2)}});
      afterMainSwap([this, data] { gotoRepasteDetailViewController(data); });
      return;
    }
    case 3004:
      log.recordPushLogin(std::string("destiny"));
      // Shown as a cover over the present main screen, so neither the main screen nor the selected
      // menu row changes.
      pushCoverWidget("ZEFortuneController", base::Value(), false);
      return;
    case 3006: {
      mainScreen("ZATeamHomePageViewController");
      selectMenuRow(3);
      if (f.size() < 2) return;
      if (!isId(field(1))) return dropDetail("bad fields");
      auto data = dict({{"gid", field(1)}, {"title", "桔瓦小组"}});
      afterMainSwap([this, data] { gotoTeamDetailViewController(data); });
      return;
    }
    case 3007: {
      mainScreen("ZATeamHomePageViewController");
      selectMenuRow(3);
      if (f.size() < 5) return;
      if (!isId(field(1)) || !isId(field(2)) || !isId(field(3)) || !isName(field(4)))
        return dropDetail("bad fields");
      // "3007,7,8,9,Bo" gives group 7, topic 8, user 9 and the title "Bo的发言".
      auto data = dict(
          {{"gid", field(1)}, {"topicid", field(2)}, {"fuid", field(3)}, {"title", field(4) + "的发言"}});
      afterMainSwap([this, data] { gotoTeamRepasteViewController(data); });
      return;
    }
    case 3008: {
      mainScreen("ZATeamHomePageViewController");
      selectMenuRow(3);
      if (f.size() < 3) return;
      if (!isId(field(1)) || !isId(field(2))) return dropDetail("bad fields");
      auto& configs = ZAConfigs::sharedInstance();
      auto me = configs.myUserInfo();
      // Only the group and topic come from the payload; the user id and name are those of the
      // signed-in user. A missing name leaves the title as "的发言".
      auto data = dict({{"gid", field(1)},
                        {"topicid", field(2)},
                        {"fuid", configs.uid().value_or("")},
                        {"title", (me ? me->name().value_or("") : std::string()) + "的发言"}});
      afterMainSwap([this, data] { gotoTeamRepasteViewController(data); });
      return;
    }
    case 4001:
      log.recordPushLogin(std::string("other"));
      pushCoverWidget("ZAAppListViewController", base::Value(), false);
      return;
    default:
      // Any other type (3005, a number out of range, no number) opens the feed.
      log.recordPushLogin(std::string("other"));
      mainScreen(kFeedUuid);
      selectMenuRow(0);
      return;
  }
}

void ZEAppDelegate::gotoRepasteDetailViewController(const base::DictionaryRef& data) {
  // Read when the delayed step runs, after the swap, so the detail is pushed from the new main
  // screen and not from the one it replaced. The two methods below do the same.
  auto current = mainNavigation_->currentWidget();
  mainNavigation_->pushWidget(current.get(), "ZADetailViewController", base::Value(data), false);
  ZALogService::sharedInstance().recordRepasteFrom(std::string("push"));
}

void ZEAppDelegate::gotoTeamDetailViewController(const base::DictionaryRef& data) {
  auto current = mainNavigation_->currentWidget();
  mainNavigation_->pushWidget(current.get(), "ZATeamDetailViewController", base::Value(data), false);
}

void ZEAppDelegate::gotoTeamRepasteViewController(const base::DictionaryRef& data) {
  auto current = mainNavigation_->currentWidget();
  mainNavigation_->pushWidget(current.get(), "ZATeamRepasteViewController", base::Value(data), false);
}

// ---- Links from other apps ----

bool ZEAppDelegate::openURL(const std::string& url, const std::string& sourceApplication) {
  // A known app's answer is final: if its client doesn't exist the result is false, with no
  // attempt at the others. A link from any other app is answered true and not acted on.
  if (sourceApplication == kQQApp) return qqClient_ && qqClient_->handleOpenURL(url);
  if (sourceApplication == kWeiboApp) return weiboClient_ && weiboClient_->handleOpenURL(url);
  if (sourceApplication == kWeChatApp) return weChatKit_ && weChatKit_->handleOpenURL(url, *this);
  return true;
}

bool ZEAppDelegate::handleOpenURL(const std::string& url) {
  std::string weChatId;
  if (weChatKit_) {
    const base::Value& id = weChatKit_->settings()->get("appId");
    if (id.isString()) weChatId = id.stringValue();
  }
  // The tests run from top to bottom and the first match decides, so a link holding both the Weibo
  // and the QQ marker goes to Weibo. An empty link goes there too.
  if (url.empty() || url.find(kWeiboSsoMarker) != std::string::npos)
    return weiboClient_ && weiboClient_->handleOpenURL(url);
  // The id must be tested for emptiness first: searching for empty text succeeds at position 0 of
  // any link, which would send them all to WeChat.
  if (!weChatId.empty() && url.find(weChatId) != std::string::npos)
    return weChatKit_ && weChatKit_->handleOpenURL(url, *this);
  if (url.find(kQQCallbackMarker) != std::string::npos) return qqClient_ && qqClient_->handleOpenURL(url);
  return true;
}

void ZEAppDelegate::kitResponse(services::OutsideKit& kit, const base::Value& response) {
  if (kit.service() != services::OutsideKit::Service::WeChat) return;
  base::NotificationCenter::defaultCenter().post("WeiXinOnResp", response);
}

// ---- Application state ----

void ZEAppDelegate::applicationDidEnterBackground() {
  ZENamedService::call("ZAChatServiceManager", "stop");
  ZEEngine::sharedInstance().cancelAllNetWork();
  ZALogService::sharedInstance().recordOnlineTime(false);
  ZABgAnimationView::sharedInstance()->stopAnimation();
  ZENamedService::call("ZALocalPushManager", "startWork");
}

void ZEAppDelegate::applicationWillEnterForeground() {
  ZENamedService::call("ZALocalPushManager", "cleanLocalPush");
  auto& common = ZAUtils_Common::sharedInstance();
  // The reset comes before the question below. The records up to that point are made with or
  // without a network; submitting them and asking the server for fresh data happen only with one.
  common.isNetworkAvailableReset();
  auto& log = ZALogService::sharedInstance();
  log.recordOnlineTime(true);
  log.recordsystemVer();
  log.recorddevice();
  log.recordBegin();
  if (common.isNetworkAvailable()) {
    log.recordNetworkMode();
    log.submit();
    auto& configs = ZAConfigs::sharedInstance();
    configs.refreshMyUserInfoFromeServer();
    ZETask::createWithSender(nullptr, "ZERecordDefaultStringData", 0, 0)->addToEngine();
    ZETask::createWithSender(nullptr, "ZAMyFriendListData", 0, ZEBaseData::signedInUid())->addToEngine();
    base::NotificationCenter::defaultCenter().post("applicationWillEnterForeground");
  }
  ZABgAnimationView::sharedInstance()->updateAnimation();
  // Outside the network test, so the retry is requested offline as well, provided a queue exists.
  if (auto queue = ZEUploadQueueItemsManager::existingInstance()) queue->retryAll();
}

void ZEAppDelegate::applicationDidBecomeActive() {
  ZENamedService::call("ZAChatServiceManager", "start");
  ZENamedService::call("ZARemindManager", "checkMustBeUpdate");
  if (weiboClient_) weiboClient_->applicationDidBecomeActive();
}

void ZEAppDelegate::applicationWillTerminate() {
  ZENamedService::call("ZAChatServiceManager", "stop");
  // The result is dropped on purpose: the application is ending, and the online time must still be
  // recorded.
  if (auto me = ZAConfigs::sharedInstance().myUserInfo()) (void)me->sychronizeToDisk();
  ZALogService::sharedInstance().recordOnlineTime(false);
}

// ---- Login and logout ----

void ZEAppDelegate::useDidLogin() {
  // Empties the stack: first down to the root, then the root itself, so no screen built for the
  // previous session remains. The feed is then pushed with no screen to come from.
  if (auto current = mainNavigation_->currentWidget()) {
    mainNavigation_->popToRootWidget(current.get(), false);
    if (auto root = mainNavigation_->currentWidget()) mainNavigation_->popWidget(root.get(), false);
  }
  mainNavigation_->pushWidget(nullptr, kFeedUuid, false);
  if (delegate_) delegate_->onLogin(nullptr);
  sendTokenTasks();
}

void ZEAppDelegate::animationForLogined() {
  // animationDidStop() compares this name to finish the transition, so the two must change
  // together; the same holds for "addLogin".
  ui::Animation::begin("animationForLogined");
  ui::Animation::setTransition(ui::AnimationTransition::CurlUp, window_.get());
  ui::Animation::setDuration(0.8);
  ui::Animation::setDelegate(base::sharedFrom<ui::AnimationDelegate>(this));
  loginNavigation_->view()->setHidden(true);
  if (auto* welcome = dynamic_cast<ZELoginWelcome*>(loginWelcome_.get()))
    if (auto login = welcome->loginViewController()) login->view()->setAlpha(0);
  ui::Animation::commit();
}

// Runs once per signed-in shell: a second request while the curl runs or the login
// screens show does not run the transition again. Whatever the state, a session
// that is still stored is cleared, so a half-made account's rejected token does
// not stay behind.
void ZEAppDelegate::requestLogout() {
  auto& configs = ZAConfigs::sharedInstance();
  if (configs.isLoginedForAnimation() && !logoutRunning_) {
    // Set before the curl starts and cleared in animationDidStop() when "addLogin" ends; in
    // between, further requests fall through both tests.
    logoutRunning_ = true;
    animationToLogin();
    onLogout();
    return;
  }
  // No signed-in shell is on screen here, so there is nothing to curl away and the event goes out
  // at once.
  if (!logoutRunning_ && (configs.accessToken() || configs.uid()))
    ZAUtils_EventBus::dispatchEvent("notify_user_logout");
}

void ZEAppDelegate::animationToLogin() {
  while (loginNavigation_->viewControllers().size() > 1) loginNavigation_->popViewController(false);
  ui::Animation::begin("addLogin");
  ui::Animation::setTransition(ui::AnimationTransition::CurlDown, window_.get());
  ui::Animation::setDuration(0.8);
  ui::Animation::setDelegate(base::sharedFrom<ui::AnimationDelegate>(this));
  auto cover = loginNavigation_->view();
  cover->setFrame(contentFrame());
  window_->addSubview(cover);
  cover->setHidden(false);
  if (auto* welcome = dynamic_cast<ZELoginWelcome*>(loginWelcome_.get()))
    if (auto login = welcome->loginViewController()) login->view()->setAlpha(1);
  ui::Animation::commit();
}

// The finished flag is ignored, so a curl that was cut short completes the change of state too.
void ZEAppDelegate::animationDidStop(const std::string& name, bool, const std::any&) {
  auto& configs = ZAConfigs::sharedInstance();
  if (name == "addLogin") {
    // The session ends and the feed is rebuilt while the login screens cover the shell. The flags
    // change last: a requestLogout() made by a listener of this event still finds logoutRunning_
    // set and does nothing.
    ZAUtils_EventBus::dispatchEvent("notify_user_logout");
    pushMainWidget(kFeedUuid);
    configs.setIsLoginedForAnimation(false);
    logoutRunning_ = false;
  } else if (name == "animationForLogined") {
    if (auto* welcome = dynamic_cast<ZELoginWelcome*>(loginWelcome_.get()))
      if (auto login = welcome->loginViewController()) login->dismissViewController(false);
    configs.setIsLoginedForAnimation(true);
  }
}
