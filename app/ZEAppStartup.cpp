/*
 * Wires the layers together through installed callbacks and notification observers, then starts
 * the shell. Process-wide objects hold these callbacks, so those that need the shell keep only a
 * weak reference and do nothing once it is gone. Launching again replaces the observers instead of
 * doubling them. Shutting down cuts the shell's callbacks before releasing it, but leaves the
 * layer joins in place.
 */
#include "app/ZEAppStartup.h"

#include "app/ZAHeaderIconAvatar.h"
#include "core/ZAConfigs.h"
#include "core/ZEEngine.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "feed/ZADynamicCheckNewManager.h"
#include "frame/ZEDashboardViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/Application.h"

namespace {
// Owners of the notification observers installed here.
const int kLayersToken = 0;
// Only the address matters, as the observer's identity; the separate tokens let shutDown() remove
// the shell's observers and keep the memory warning's.
const int kShellToken = 0;
}  // namespace

void ZEAppStartup::joinLayers() {
  ZEEngine::installSessionProviders();
  ZEUploadQueueItemsManager::installHandlers();
  // The screen frame's avatar is the feed's.
  ZEAvatarView::setMaker([] { return std::make_shared<ZAHeaderIconAvatar>(); });
  auto& center = base::NotificationCenter::defaultCenter();
  // Removed first so that a second call doesn't leave two observers.
  center.removeObserver(&kLayersToken);
  center.addObserver(&kLayersToken, ui::Application::kDidReceiveMemoryWarning,
                     [](const base::Notification&) { ZEEngine::sharedInstance().didReceiveMemoryWarning(); });
}

std::shared_ptr<ZEAppDelegate> ZEAppStartup::launch(const ZEAppDelegate::LaunchOptions& options) {
  // Configuration and the signed-in state exist before anything else.
  ZAConfigs::sharedInstance();
  joinLayers();
  // The menu marks its feed row from the feed's own check.
  ZEDashboardViewController::setNewFeedQuery(
      [] { return ZADynamicCheckNewManager::sharedInstance().hasNewDynamic(); });
  auto shell = ZEAppDelegate::sharedInstance();
  std::weak_ptr<ZEAppDelegate> weak = shell;
  // A session the server rejects signs the user out through the shell.
  ZEEngine::setLogoutHandler([weak] {
    // The shell is looked up when this runs, not when it is posted, since it may be released in
    // between.
    auto logout = [weak] {
      if (auto s = weak.lock()) s->requestLogout();
    };
    // A rejection can arrive on another thread, while the logout animates views and so must run on
    // the main one.
    if (base::RunLoop::isMainThread())
      logout();
    else
      base::RunLoop::main().post(logout);
  });
  auto& center = base::NotificationCenter::defaultCenter();
  center.removeObserver(&kShellToken);
  auto on = [&](const char* name, void (ZEAppDelegate::*callback)()) {
    center.addObserver(&kShellToken, name, [weak, callback](const base::Notification&) {
      if (auto s = weak.lock()) ((*s).*callback)();
    });
  };
  on(ui::Application::kWillResignActive, &ZEAppDelegate::applicationWillResignActive);
  on(ui::Application::kDidEnterBackground, &ZEAppDelegate::applicationDidEnterBackground);
  on(ui::Application::kWillEnterForeground, &ZEAppDelegate::applicationWillEnterForeground);
  on(ui::Application::kDidBecomeActive, &ZEAppDelegate::applicationDidBecomeActive);
  on(ui::Application::kWillTerminate, &ZEAppDelegate::applicationWillTerminate);
  // Last, so that a session rejected during the launch already finds its handler.
  shell->didFinishLaunchingWithOptions(options);
  return shell;
}

void ZEAppStartup::shutDown() {
  base::NotificationCenter::defaultCenter().removeObserver(&kShellToken);
  ZEEngine::setLogoutHandler({});
  ZEDashboardViewController::setNewFeedQuery({});
  ZEAppDelegate::purgeSharedInstance();
  // Cleared after the shell, which uses these kits, has been let go.
  for (auto service : {services::OutsideKit::Service::Weibo, services::OutsideKit::Service::QQ,
                       services::OutsideKit::Service::WeChat})
    services::OutsideKit::setShared(service, nullptr);
}
