/*
 * Starts and stops the app's services as the launch and the user's session change. The three init
 * callbacks prepare logging and the status bar, create shared objects, then check the version and
 * start the loops, tasks and gifts. Login starts what needs a user, and logout resets it. Many
 * managers are reached by name through ZENamedService, so those names must match the registered
 * ones. The one piece of state kept here is the location request, dropped after its first answer.
 */
#include "app/ZAAppDelegate.h"

#include "app/ZEAppDelegate.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "feed/ZADynamicCheckNewManager.h"
#include "frame/ZAPulledTips.h"
#include "frame/ZAUploadStatusBarDelegate.h"
#include "frame/ZENavigationController.h"
#include "friends/BirthdayGifts.h"
#include "layout/ZAUtils_Emotional.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/HttpClient.h"
#include "platform/base/Log.h"
#include "platform/base/Preferences.h"
#include "platform/ui/Application.h"
#include "platform/ui/StatusBarOverlay.h"

TAVELO_REGISTER_CLASS(ZAAppDelegate);

namespace {

// The sender may be null, as at login; the third argument is 0 for every task sent here.
void sendTask(const base::ObjectRef& sender, const char* category, std::int64_t id) {
  ZETask::createWithSender(sender, category, 0, id)->addToEngine();
}

}  // namespace

void ZAAppDelegate::onInitBefore(const base::ObjectRef&) {
  // The network activity indicator is not driven by the HTTP client here.
  ui::Application::shared().setNetworkActivityIndicatorVisible(false);
  ZALogService::sharedInstance().startService();
  ui::Application::shared().setStatusBarStyle(ui::Application::StatusBarStyle::LightContent);
}

void ZAAppDelegate::onInit(const base::ObjectRef&) {
  // Called for their side effect: the first call creates the shared object, so that it exists
  // before onInitAfter.
  ZEUploadQueueItemsManager::sharedInstance();
  ZAUtils_Emotional::sharedInstance();
}

void ZAAppDelegate::onInitAfter(const base::ObjectRef&) {
  checkVersion();
  // The upload status strip.
  auto& strip = ui::StatusBarOverlay::shared();
  strip.setDelegate(ZAUploadStatusBarDelegate::sharedInstance());
  strip.setProgress(1.0);
  // The strip is set up at full progress and kept hidden; the window may be null.
  if (auto* window = strip.window()) window->setHidden(true);

  auto& log = ZALogService::sharedInstance();
  log.recordStartUp();
  log.recordNetworkMode();
  log.recordOnlineTime(true);
  log.recordsystemVer();
  log.recorddevice();
  log.recordBegin();

  ZENamedService::call("ZARemindManager", "checkMustBeUpdate");
  ZENamedService::call("ZARemindManager", "startCheckRemindTask");

  // One location fix with the best accuracy.
  location_ = std::make_shared<ZELocation>();
  location_->setDelegate(base::weakFrom<ZELocationDelegate>(this).lock());
  location_->refresh();

  // Chat needs a signed-in user. Without one it is left to onLogin to start it.
  if (ZAConfigs::sharedInstance().logined()) ZENamedService::call("ZAChatServiceManager", "start");
  ZENamedService::call("ZANoticeManager", "startNoticeAlertPerRequest");
  ZENamedService::call("ZANoticeManager", "startNoticeLoopService");
  ZENamedService::call("ZANoticeManager", "checkTeamNewMessage");
  ZADynamicCheckNewManager::sharedInstance().startCheckNewDynamicLoopService();
  ZENamedService::call("ZAFriendNumberManager", "startCheckFriendNumberState");
  ZENamedService::call("ZACheckBirthFriendManager", "startCheckBirthFriend");

  auto me = shared_from_this();
  sendTask(me, "ZAPushSetConfigData", 0);
  sendTask(me, "ZERecordDefaultStringData", 0);
  sendTask(me, "ZAMyFriendListData", 0);
  sendTask(me, "ZABirthFriendData", 0);
  sendTask(me, "ZATeamCategoryListData", ZEBaseData::signedInUid());

  ZENamedService::named("ZAUserConfigManager");
  sendGift();
}

void ZAAppDelegate::checkVersion() {
  auto& prefs = base::Preferences::standard();
  const std::string current = ZAConfigs::sharedInstance().appVersionString();
  std::string old = prefs.getString(kVersionKey);
  // Writes the current version and logs a warning if either the write or the flush fails; the
  // launch goes on regardless.
  auto store = [&] {
    bool stored = prefs.set(kVersionKey, current);
    if (!prefs.synchronize() || !stored) base::Log::warning("checkVersion: the version could not be stored");
  };
  // A first launch has no stored version. Setting old to current makes the comparison below equal,
  // so a new install is not recorded as an upgrade.
  if (old.empty()) {
    store();
    old = current;
  }
  // Any difference counts, a lower version too. With "1.0" stored and "1.1" running, "1.1" is
  // stored and the change from "1.0" is recorded.
  if (ZAUtils_Common::compareOldVersion(old, current) != 0) {
    store();
    ZALogService::sharedInstance().recordUpgradeFrom(old, current);
  }
}

// One answer is enough, whether it is a position or a failure, so both end the request.
void ZAAppDelegate::didUpdate(double, double) { stopLocating(); }
void ZAAppDelegate::didFail() { stopLocating(); }

void ZAAppDelegate::stopLocating() {
  // A second callback finds no request left and returns.
  if (!location_) return;
  location_->stop();
  location_.reset();
}

// The friend list is asked for again here, now with the uid of the user who has just signed in.
void ZAAppDelegate::onLogin(const base::ObjectRef&) {
  auto& configs = ZAConfigs::sharedInstance();
  configs.refreshMyUserInfoFromeServer();
  sendTask(nullptr, "ZAMyFriendListData", ZEBaseData::signedInUid());
  ZENamedService::call("ZAChatServiceManager", "start");
  if (auto main = ZEAppDelegate::sharedInstance()->mainNavigationController())
    ZAPulledTips::sharedInstance()->setDisplayParentView(main);
}

// Stops the chat and the network queue before clearing the uploads, then hides the strip and
// resets the notice counts, so that nothing of the old user's stays on show.
void ZAAppDelegate::onLogout(const base::ObjectRef&) {
  ZENamedService::call("ZAChatServiceManager", "reset");
  ZEEngine::sharedInstance().cancelNetWorkQueue(2);
  // There may be no queue yet, in which case there is nothing to reset.
  if (auto queue = ZEUploadQueueItemsManager::existingInstance()) queue->reset();
  if (auto* window = ui::StatusBarOverlay::shared().window()) window->setHidden(true);
  ZENamedService::call("ZANoticeManager", "resetAllNum");
}

void ZAAppDelegate::mockDebugMemoryWarning() { ui::Application::shared().receiveMemoryWarning(); }

// Each scheduled gift due today goes to the gift sender, which takes it out of the
// list once the service has accepted it; a gift whose send failed goes out again at
// the next start that day.
void ZAAppDelegate::sendGift() {
  // The list is read first, so a launch with no gift due does not look up the sender at all.
  auto due = birthday_gifts::dueAtLaunch(ZAConfigs::formateDateToString());
  if (due.empty()) return;
  auto sender = ZENamedService::named("ZASendGiftManager");
  if (!sender) return;
  for (const auto& gift : due) sender->perform("startSendGift", gift);
}
