#pragma once

// The application shell: brings the client up in its fixed order, owns the
// window and the container tree (the side-panel container with the centre,
// left, right and cover panels and the two widget stacks), offers the operations
// through which screens change the main screen or open a square page, and
// reacts to push payloads, links from other apps, the application's state
// changes, login and logout.
//
// Everything here runs on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ZEAppDelegateProtocel.h"
#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Value.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

class QVSidePanelController;
class ZACommonImageView;
class ZAMotionWindow;
class ZEDashboardViewController;
class ZENavigationController;

class ZEAppDelegate : public base::Object,
                      public ZEFrameShell,
                      public ZEDataObserver,
                      public ui::GestureRecognizerDelegate,
                      public ui::AnimationDelegate,
                      public services::OutsideKit::Delegate {
 public:
  // What the platform hands the launch: a link that opened the client, or the
  // push payload that did.
  struct LaunchOptions {
    std::optional<std::string> url;
    base::DictionaryRef remoteNotification;
    bool empty() const { return !url && !remoteNotification; }
  };

  static constexpr double kSideWidth = 271;
  static constexpr const char* kFeedUuid = "DynamicViewController";

  // The one shell, made by the first call and kept for the process.
  static std::shared_ptr<ZEAppDelegate> sharedInstance();
  // Forgets the shell (tests); the next sharedInstance() makes a new one.
  static void purgeSharedInstance();

  ZEAppDelegate();
  ~ZEAppDelegate() override;

  // --- Launch ---
  bool didFinishLaunchingWithOptions(const LaunchOptions& options);

  // --- Push and links ---
  void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& tokenDescription);
  void didFailToRegisterForRemoteNotifications() {}
  void didReceiveRemoteNotification(const base::DictionaryRef& payload);
  void handleRemoteUserInfo(const base::DictionaryRef& payload);
  bool openURL(const std::string& url, const std::string& sourceApplication);
  bool handleOpenURL(const std::string& url);
  void gotoRepasteDetailViewController(const base::DictionaryRef& data);
  void gotoTeamDetailViewController(const base::DictionaryRef& data);
  void gotoTeamRepasteViewController(const base::DictionaryRef& data);
  // WeChat: a request from its app is ignored; a response goes to the share
  // screens as "WeiXinOnResp" with the response as object.
  void kitRequest(services::OutsideKit&, const base::Value&) override {}
  void kitResponse(services::OutsideKit& kit, const base::Value& response) override;

  // --- Application state ---
  void applicationWillResignActive() {}
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  void applicationDidBecomeActive();
  void applicationWillTerminate();

  // --- Login and logout ---
  void useDidLogin();
  void animationForLogined() override;
  void requestLogout() override;
  void animationDidStop(const std::string& name, bool finished, const std::any& context) override;

  // --- Shell operations (ZEFrameShell) ---
  void pushMainWidget(const std::string& uuid) { pushMainWidget(uuid, base::Value()); }
  void pushMainWidget(const std::string& uuid, const base::Value& data) override;
  void pushCoverWidget(const std::string& uuid) { pushCoverWidget(uuid, base::Value(), true); }
  void pushCoverWidget(const std::string& uuid, const base::Value& data) {
    pushCoverWidget(uuid, data, true);
  }
  void pushCoverWidget(const std::string& uuid, const base::Value& data, bool animated) override;
  void showLeftNaviationController() override;
  void showRightPanelAnimated(bool animated) override;
  void setMenuItemSelected(int row, int section) override;
  void resetContainerFrame() override;
  void setStatusBarHidden(bool hidden);
  // The window's frame for the status bar's state.
  void placeWindowUnderStatusBar();
  void updateUGCMenuVisibility();
  static double alpahOnOffsetX(double x);

  void setAllowLeftSwipe(bool on) override;
  void setAllowRightSwipe(bool on) override;
  void setAllowCoverSwipe(bool on) override;
  void setCoverPanelHidden(bool hidden, bool animated) override;
  int sidePanelState() const override;
  std::shared_ptr<ZENavigationController> mainNavigationController() const override {
    return mainNavigation_;
  }
  std::shared_ptr<ZENavigationController> squareNavigationController() const override {
    return squareNavigation_;
  }
  std::shared_ptr<ui::View> sidePanelView() const override;
  std::shared_ptr<ui::ViewController> containerControllr() const override { return containerControllr_; }

  // --- Gestures ---
  void handleNaviSwipeGesture();
  void handleCoverNaviSwipeGesture();
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return true; }

  // --- Splash: the launch picture, then the advertised picture when its answer came in time ---
  void initLoadingView();
  void showLoadingView();
  void change2Ad();
  void click();
  void closeLoadingView();
  const std::shared_ptr<ui::Window>& loadingWindow() const { return loadingWindow_; }
  const std::shared_ptr<ui::ImageView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<ZACommonImageView>& adView() const { return adView_; }
  // The first splash item of the answer; none until an answer arrived.
  const std::optional<ZEJson>& splashData() const { return data_; }
  const std::string& splashUrl() const { return url_; }

  // --- Data observer: only the splash category is read; failures say nothing ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

  // --- Accessors ---
  const std::shared_ptr<ZAMotionWindow>& window() const { return window_; }
  const std::shared_ptr<ui::ViewController>& squareContainerController() const {
    return squareContainerController_;
  }
  const std::shared_ptr<QVSidePanelController>& qvSidePanelController() const { return sidePanel_; }
  const std::shared_ptr<ZEDashboardViewController>& leftPanelController() const { return leftPanel_; }
  const std::shared_ptr<ui::ViewController>& rightPanelController() const { return rightPanel_; }
  const std::shared_ptr<ZEAppDelegateProtocel>& delegate() const { return delegate_; }
  const std::string& tokenString() const { return tokenString_; }
  std::string pushTokenString() const override { return tokenString_; }
  const std::shared_ptr<services::OutsideKit>& weiboClient() const { return weiboClient_; }
  const std::shared_ptr<services::OutsideKit>& qqClient() const { return qqClient_; }
  const std::shared_ptr<services::OutsideKit>& weChatKit() const { return weChatKit_; }
  const std::shared_ptr<ui::NavigationController>& loginNavigation() const { return loginNavigation_; }
  const std::shared_ptr<ui::ViewController>& loginWelcome() const { return loginWelcome_; }

  // The install ping's address: the configured API host's "/ping/KEY/?udid=ID".
  static std::string installPingUrl();
  // The kit settings read from the bundle ("OutsideKits.plist").
  static base::DictionaryRef kitSettings();

 private:
  void setupMainView();
  void showMainView();
  void initNavigation();
  void onInitAfter();
  void onLogout();
  void sendInstallPing();
  void setupKits();
  void saveInformation();
  void sendTokenTasks();
  void realPushViewController(const base::DictionaryRef& push);
  void animationToLogin();
  gfx::Rect contentFrame() const;
  void routePush(const std::vector<std::string>& fields);
  void afterMainSwap(std::function<void()> step);
  void selectMenuRow(int row);
  std::shared_ptr<ZEAppDelegate> self();

  std::shared_ptr<ZAMotionWindow> window_;
  std::shared_ptr<ui::ViewController> containerControllr_;
  std::shared_ptr<ui::ViewController> squareContainerController_;
  std::shared_ptr<ZENavigationController> mainNavigation_;
  std::shared_ptr<ZENavigationController> squareNavigation_;
  std::shared_ptr<QVSidePanelController> sidePanel_;
  std::shared_ptr<ZEDashboardViewController> leftPanel_;
  std::shared_ptr<ui::ViewController> rightPanel_;
  std::shared_ptr<ZEAppDelegateProtocel> delegate_;
  base::ObjectRef delegateObject_;
  std::string tokenString_;
  std::shared_ptr<services::OutsideKit> weiboClient_, qqClient_, weChatKit_;
  std::shared_ptr<ui::NavigationController> loginNavigation_;
  std::shared_ptr<ui::ViewController> loginWelcome_;
  bool logoutRunning_ = false;
  std::shared_ptr<ui::Window> loadingWindow_;
  std::shared_ptr<ui::ImageView> loadingView_;
  std::shared_ptr<ZACommonImageView> adView_;
  std::optional<ZEJson> data_;
  std::string url_;
  base::ScopedObservation statusBarObservation_;
};
