/*
 * Builds the client's screen tree at launch and then changes it on request from screens, swipes
 * and status bar changes. The launch makes the window first, then the two widget stacks in their
 * containers, then hands these to the side-panel container, so later steps lean on what earlier
 * ones made. Screen changes go either to the main stack, which is emptied and refilled while the
 * centre is hidden, or to the square stack, which is shown as a cover. Delayed calls, swipes and
 * notifications hold the shell weakly, and several operations check that the container exists
 * because they can be called before it does.
 */
#include "app/ZEAppDelegate.h"

#include "app/ZAMotionWindow.h"
#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "core/ZAKitAuthorization.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "core/ZENamedService.h"
#include "core/ZETask.h"
#include "frame/QVSidePanelController.h"
#include "frame/ZAInternalGuideView.h"
#include "frame/ZAUtils_Class.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEDashboardViewController.h"
#include "frame/ZELoginWelcome.h"
#include "frame/ZENavigationController.h"
#include "frame/ZEUGCMenu.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Preferences.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/UrlCoding.h"
#include "platform/base/UsageReport.h"
#include "platform/base/WeakCallback.h"
#include "platform/services/LocalNotifications.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBarOverlay.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace {

// One slot for the whole process, so sharedInstance() and purgeSharedInstance() work on the same
// shell; take() empties it and the next get() fills it again.
base::SharedSlot<ZEAppDelegate>& instanceSlot() {
  static base::Singleton<base::SharedSlot<ZEAppDelegate>> slot;
  return *slot;
}

// A null dictionary, a missing key and a value that is not a string all give an empty string,
// which installPingUrl() takes as a reason to send nothing.
std::string setting(const base::DictionaryRef& settings, const char* key) {
  const base::Value& v = settings ? settings->get(key) : base::Value();
  return v.isString() ? v.stringValue() : std::string();
}

// Rebuilds a saved sign-in for a kit. The access token, the expiration date and the id under idKey
// must all be stored, otherwise the kit starts without an authorization; the refresh token may be
// missing and is then passed as an empty string.
std::optional<services::OutsideKit::Authorization> storedAuthorization(const char* key, const char* idKey) {
  auto stored = ZAKitAuthorization::read(key);
  if (!stored) return std::nullopt;
  const char* needed[] = {ZAKitAuthorization::kAccessTokenKey, ZAKitAuthorization::kExpirationDateKey, idKey};
  for (const char* k : needed)
    if (!stored->contains(k)) return std::nullopt;
  // A value stored as another type than a string goes in by its description instead of being lost.
  auto text = [&](const char* k) {
    const base::Value& v = stored->get(k);
    return v.isString() ? v.stringValue() : v.description();
  };
  return services::OutsideKit::Authorization{
      text(ZAKitAuthorization::kAccessTokenKey), text(ZAKitAuthorization::kExpirationDateKey), text(idKey),
      stored->get(ZAKitAuthorization::kRefreshToken).isString() ? text(ZAKitAuthorization::kRefreshToken)
                                                                : std::string()};
}

}  // namespace

std::shared_ptr<ZEAppDelegate> ZEAppDelegate::sharedInstance() {
  return instanceSlot().get([] { return std::make_shared<ZEAppDelegate>(); });
}

void ZEAppDelegate::purgeSharedInstance() {
  auto gone = instanceSlot().take();
  // The frame's shell is cleared only when a shell was really taken out; with an empty slot the
  // installed one stays.
  if (gone) ZEFrameShell::install(nullptr);
}

ZEAppDelegate::ZEAppDelegate() = default;

// Queued calls are cancelled under two owner keys: the shell itself, which pushMainWidget() uses
// for its delayed swap, and the address of loadingWindow_. A new delayed call needs one of these
// keys to be cancelled here.
ZEAppDelegate::~ZEAppDelegate() {
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  base::RunLoop::main().cancelCalls(this);
  base::RunLoop::main().cancelCalls(&loadingWindow_);
}

std::shared_ptr<ZEAppDelegate> ZEAppDelegate::self() { return base::sharedFrom<ZEAppDelegate>(this); }

// A missing or unreadable plist gives an empty dictionary instead of null, so setupKits() still
// makes its three kits, with empty settings.
base::DictionaryRef ZEAppDelegate::kitSettings() {
  if (auto path = Utils::getFilePath("OutsideKits.plist"))
    if (auto settings = base::PropertyList::readDictionary(*path)) return settings;
  return base::Dictionary::make();
}

// The window's own area. Its coordinates are the screen's: its bounds start at 20
// while it stands below the status bar (the frame of the Part's "y = 20").
gfx::Rect ZEAppDelegate::contentFrame() const { return window_->bounds(); }

// ---- Launch ----

bool ZEAppDelegate::didFinishLaunchingWithOptions(const LaunchOptions& options) {
  // Installed before anything else, so that what the steps below start can already reach the shell
  // through ZEFrameShell.
  ZEFrameShell::install(self());
  auto settings = kitSettings();
  // 1. The usage-report kit.
  base::UsageReport::start(setting(settings, "UsageReportAppKey"), 0, "App Store");
  base::UsageReport::updateOnlineConfig();
  // 2. The plug-in, by class name.
  delegateObject_ = ZAUtils_Class::createClassInstance(base::Value("ZAAppDelegate"));
  // An object that does not implement the protocol gives null here, and onInitAfter() and
  // onLogout() then skip the plug-in.
  delegate_ = std::dynamic_pointer_cast<ZEAppDelegateProtocel>(delegateObject_);
  // 3.
  ZAUtils_EventBus::addEventListener("notify_user_login", this,
                                     base::weakly(this, &ZEAppDelegate::useDidLogin));
  // 4.
  auto& prefs = base::Preferences::standard();
  if (!prefs.set("fortune_show_alert", false) || !prefs.synchronize())
    base::Log::warning("ZEAppDelegate: the preferences could not be written");
  // 5, 6.
  sendInstallPing();
  initLoadingView();
  // 7.
  auto& app = ui::Application::shared();
  app.setStatusBarHidden(false);
  app.registerForRemoteNotifications(7);
  // 8. The window; from OS 7 on it starts below the status bar.
  window_ = std::make_shared<ZAMotionWindow>(ui::Screen::main().bounds());
  window_->setWindowLevel(0);
  window_->setBackgroundColor(gfx::Color::black());
  window_->makeKeyAndVisible();
  if (ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7()) {
    app.setStatusBarStyle(ui::Application::StatusBarStyle::LightContent);
    window_->setClipsToBounds(true);
  }
  // With no containers made yet this only moves the window. It has to come before setupMainView(),
  // which takes the frames of the stacks and containers from the window's bounds.
  placeWindowUnderStatusBar();
  // 9 to 11.
  sidePanel_ = std::make_shared<QVSidePanelController>();
  setupMainView();
  // This also runs the plug-in's three start-up moments, in the middle of the launch: both stacks
  // exist by now, but the left and right panels are made below and the side-panel container has no
  // centre yet.
  showMainView();
  // 12. The menu and the square panel (the square is reached by its class name).
  leftPanel_ = std::make_shared<ZEDashboardViewController>();
  rightPanel_ = base::ClassRegistry::createAs<ui::ViewController>("ZASquareViewController");
  // 13. The container becomes the window's root.
  sidePanel_->setShouldDelegateAutorotateToVisiblePanel(false);
  auto root = sidePanel_->view();
  root->setFrame(window_->bounds());
  window_->addSubview(root);
  sidePanel_->setCenterPanel(containerControllr_);
  sidePanel_->setLeftPanel(leftPanel_);
  sidePanel_->setRightPanel(rightPanel_);
  sidePanel_->setCoverPanel(squareContainerController_);
  sidePanel_->setLeftFixedWidth(kSideWidth);
  sidePanel_->setRightFixedWidth(kSideWidth);
  sidePanel_->viewWillAppear(false);
  sidePanel_->viewDidAppear(false);
  // 14.
  resetContainerFrame();
  sidePanel_->setCenterFrameObserver(base::weakly(this, &ZEAppDelegate::updateUGCMenuVisibility));
  // 15. The login cover: the login screens reached by name, over everything while
  // nobody is signed in.
  loginNavigation_ = base::ClassRegistry::createAs<ui::NavigationController>("LoginNavigationController");
  if (!loginNavigation_) {
    // Until the login screens exist the cover is a plain navigation under the red bar.
    loginNavigation_ = std::make_shared<ui::NavigationController>();
    loginNavigation_->navigationBar().layer().contents = ui::BundleImages::named("globle_red_bg@2x.png");
    loginNavigation_->titleLabel().setText("桔瓦网");
    loginNavigation_->view()->setBackgroundColor(gfx::Color::hex(0xF2EFEA));
  }
  loginWelcome_ = base::ClassRegistry::createAs<ui::ViewController>("LoginWelcomeViewController");
  if (loginWelcome_) loginNavigation_->pushViewController(loginWelcome_, false);
  auto& configs = ZAConfigs::sharedInstance();
  // The cover is put into the window only while signed out, but loginNavigation_ exists either
  // way. User info marked as a semi account still counts as signed out here; its cover opens with
  // the complement screen, provided the login screen implements ZELoginWelcome.
  if (!configs.logined()) {
    if (auto me = configs.myUserInfo(); me && me->isSemiAccount())
      if (auto* welcome = dynamic_cast<ZELoginWelcome*>(loginWelcome_.get()))
        welcome->presentComplementViewController();
    auto cover = loginNavigation_->view();
    cover->setFrame(contentFrame());
    window_->addSubview(cover);
  }
  // 16.
  ugc_menu::show();
  // 17.
  if (!options.empty()) {
    ZALogService::sharedInstance().recordPush(std::string("in"));
    // A link takes precedence over a push payload. It is handled here only when the system version
    // text starts with "3"; otherwise this branch leaves it alone.
    if (options.url) {
      if (ui::Screen::main().systemVersion().starts_with("3")) handleOpenURL(*options.url);
    } else {
      handleRemoteUserInfo(options.remoteNotification);
    }
  }
  // 18.
  ZENamedService::call("ZALocalPushManager", "cleanLocalPush");
  // Reminders that come due while the client runs are shown (or recorded).
  services::LocalNotifications::shared().startDelivering();
  // 19 to 21.
  setupKits();
  // 22. The coach mark of the first run of this version.
  gfx::Rect bounds = window_->bounds();
  ZAInternalGuideView::sharedInstance()->show(ZAInternalGuideView::kLaunchHint, bounds, bounds, 0, 0);
  // 23.
  if (configs.logined()) saveInformation();
  return true;
}

void ZEAppDelegate::sendInstallPing() {
  std::string url = installPingUrl();
  if (url.empty()) return;
  // Fire and forget: nobody reads the answer, so none is kept and none is waited for long.
  auto ping = base::HttpRequest::requestWithURL(url);
  ping->setMaxResponseBytes(64 * 1024);
  ping->setTotalTimeOutSeconds(60);
  ping->startAsynchronous();
}

// The ping goes to the API host in use only, and carries the device id but not
// the device's user-visible name.
std::string ZEAppDelegate::installPingUrl() {
  std::string host = ZAConfigs::sharedInstance().apiHostStr();
  std::string key = setting(kitSettings(), "UsageReportInstallKey");
  if (host.empty() || key.empty()) return {};
  while (!host.empty() && host.back() == '/') host.pop_back();
  // Trailing slashes are gone by now, so a host ending in "//" still gets a single slash before
  // "ping". Without a device id the query simply ends in "udid=".
  return host + "/ping/" + base::percentEncodeRfc3986(key) +
         "/?udid=" + base::percentEncodeRfc3986(ZAConfigs::sharedInstance().deviceId().value_or(""));
}

// Stored sign-ins are put into the Weibo and QQ kits before setShared() publishes them, so whoever
// fetches a shared kit finds it already authorized. The two differ in the id they require, and
// WeChat has no stored sign-in to restore.
void ZEAppDelegate::setupKits() {
  auto settings = kitSettings();
  using Kit = services::OutsideKit;
  weiboClient_ = Kit::make(Kit::Service::Weibo,
                           base::Dictionary::make({{"appKey", setting(settings, "WeiboAppKey")},
                                                   {"appSecret", setting(settings, "WeiboAppSecret")},
                                                   {"redirectURI", setting(settings, "WeiboRedirectURI")}}));
  if (auto a = storedAuthorization(ZAKitAuthorization::kWeiboAuthData, ZAKitAuthorization::kUserIDKey))
    weiboClient_->setAuthorization(*a);
  qqClient_ = Kit::make(Kit::Service::QQ, base::Dictionary::make({{"appId", setting(settings, "QQAppId")}}));
  if (auto a = storedAuthorization(ZAKitAuthorization::kQQAuthData, ZAKitAuthorization::kOpenId))
    qqClient_->setAuthorization(*a);
  weChatKit_ =
      Kit::make(Kit::Service::WeChat, base::Dictionary::make({{"appId", setting(settings, "WeChatAppId")}}));
  Kit::setShared(Kit::Service::Weibo, weiboClient_);
  Kit::setShared(Kit::Service::QQ, qqClient_);
  Kit::setShared(Kit::Service::WeChat, weChatKit_);
}

void ZEAppDelegate::saveInformation() {
  // The shell observes the category before the task is queued, so an answer cannot arrive while
  // nobody listens. Both calls must name the same category.
  ZEEngine::sharedInstance().addDataObserver(self(), "ZAInformation");
  std::int64_t uid = ZEBaseData::signedInUid();
  ZETask::createWithSender(shared_from_this(), "ZAInformation", 0, uid)->addToEngine();
}

// Must run after the window is placed and before showMainView(), which pushes onto
// mainNavigation_. Both stacks get the same build: a container view, the stack inside it and a
// right swipe that goes back one screen.
void ZEAppDelegate::setupMainView() {
  gfx::Rect frame = contentFrame();
  containerControllr_ = std::make_shared<ui::ViewController>();
  squareContainerController_ = std::make_shared<ui::ViewController>();
  containerControllr_->view()->setFrame(frame);
  squareContainerController_->view()->setFrame(frame);
  auto delegate = base::sharedFrom<ui::GestureRecognizerDelegate>(this);

  mainNavigation_ = std::make_shared<ZENavigationController>(frame);
  containerControllr_->view()->addSubview(mainNavigation_);
  // The shell owns the stack and the stack gets the recognizer, so a strong reference to the shell
  // in this callback would close a cycle.
  auto mainSwipe = std::make_shared<ui::SwipeGestureRecognizer>(
      base::weakly(this, &ZEAppDelegate::handleNaviSwipeGesture));
  mainSwipe->setDirection(ui::SwipeGestureRecognizer::kRight);
  mainSwipe->setDelegate(delegate);
  mainNavigation_->addGestureRecognizer(mainSwipe);

  squareNavigation_ = std::make_shared<ZENavigationController>(frame);
  squareContainerController_->view()->addSubview(squareNavigation_);
  auto coverSwipe = std::make_shared<ui::SwipeGestureRecognizer>(
      base::weakly(this, &ZEAppDelegate::handleCoverNaviSwipeGesture));
  coverSwipe->setDirection(ui::SwipeGestureRecognizer::kRight);
  coverSwipe->setDelegate(delegate);
  squareNavigation_->addGestureRecognizer(coverSwipe);
}

void ZEAppDelegate::showMainView() {
  initNavigation();
  // The window is moved first, then the overlay strip takes the bar's new state. The observation
  // is kept in a member, so it lasts as long as the shell.
  statusBarObservation_ = base::NotificationCenter::defaultCenter().observe(
      ui::Application::kStatusBarHiddenDidChange, base::weakly(this, [](ZEAppDelegate& shell) {
        shell.placeWindowUnderStatusBar();
        shell.setStatusBarHidden(ui::Application::shared().isStatusBarHidden());
      }));
}

void ZEAppDelegate::initNavigation() {
  // While signed out the main stack stays empty, so code that asks for its current widget must
  // expect null.
  if (ZAConfigs::sharedInstance().logined()) mainNavigation_->pushWidget(nullptr, kFeedUuid, false);
  onInitAfter();
}

void ZEAppDelegate::onInitAfter() {
  if (!delegate_) return;
  delegate_->onInitBefore(nullptr);
  delegate_->onInit(nullptr);
  delegate_->onInitAfter(nullptr);
}

void ZEAppDelegate::onLogout() {
  if (delegate_) delegate_->onLogout(nullptr);
}

// ---- Shell operations ----

void ZEAppDelegate::pushMainWidget(const std::string& uuid, const base::Value& data) {
  // The centre is hidden at once and stays so until realPushViewController() shows it again, which
  // it does on its refusal path too; a new early return there would leave the main screen hidden.
  sidePanel_->setCenterPanelHidden(true, true, 0.05);
  auto push = base::Dictionary::make();
  // Empty or null arguments are left out of the dictionary, so the delayed step sees them as
  // absent.
  if (!uuid.empty()) push->set("uuid", uuid);
  if (!data.isAbsent() && !data.isNull()) push->set("data", data);
  // Queued under this shell as owner, so the destructor can cancel it. The short delay lets the
  // caller, often a screen about to be popped, return first.
  base::RunLoop::main().callLater(
      this, 0.01, base::weakly(this, [push](ZEAppDelegate& shell) { shell.realPushViewController(push); }));
}

void ZEAppDelegate::realPushViewController(const base::DictionaryRef& push) {
  // The new screen first: one the registry refuses leaves the present screen where it is.
  const base::Value& uuid = push->get("uuid");
  // A null widget can mean two things. A uuid the registry refuses ends here with the old stack
  // intact; no uuid at all goes on, and the main stack is emptied with nothing put in its place.
  WidgetRef widget;
  if (uuid.isString() && !(widget = mainNavigation_->getController(uuid.stringValue()))) {
    sidePanel_->showCenterPanelAnimated(true);
    return;
  }
  // Empty the main stack: down to its root, then the root itself.
  if (auto current = mainNavigation_->currentWidget()) mainNavigation_->popToRootWidget(current.get(), false);
  // After popToRootWidget() the current widget is the root: a stack of A, B, C is down to A, and
  // this removes A as well.
  if (auto root = mainNavigation_->currentWidget()) mainNavigation_->popWidget(root.get(), false);
  if (widget) {
    // The data is set before the push, so the screen already has it when the stack takes it in.
    widget->setData(push->get("data"));
    mainNavigation_->pushViewController(widget, false, mainNavigation_->pushAnimation());
  }
  sidePanel_->showCenterPanelAnimated(true);
}

void ZEAppDelegate::pushCoverWidget(const std::string& uuid, const base::Value& data, bool animated) {
  if (auto current = mainNavigation_->currentWidget())
    squareNavigation_->popToRootWidget(current.get(), false);
  // The page is pushed before the cover is shown, so the cover comes in with its content. The flag
  // governs the push alone; the cover's own move is animated in either case.
  squareNavigation_->pushWidget(nullptr, uuid, data, animated);
  sidePanel_->showCoverPanelAnimated(true);
}

void ZEAppDelegate::showLeftNaviationController() {
  // Needs a finished launch, since leftPanel_ and sidePanel_ are used without a check. The user
  // info is updated before the panel opens, while the two activity lists are refreshed after the
  // opening has been started.
  ZENamedService::call("ZANoticeManager", "checkTeamUnreadNum");
  leftPanel_->updateUserInfo();
  sidePanel_->showLeftPanelAnimated(true);
  leftPanel_->refreshActivityList();
  leftPanel_->refreshCheckActivityList();
}

void ZEAppDelegate::showRightPanelAnimated(bool animated) {
  if (sidePanel_) sidePanel_->showRightPanelAnimated(animated);
}

void ZEAppDelegate::setMenuItemSelected(int row, int section) {
  // The check matters during launch: the plug-in's start-up moments run before leftPanel_ is made,
  // and a selection asked for then is dropped, not remembered.
  if (leftPanel_) leftPanel_->setItemSelected(ui::IndexPath::forRow(row, section));
}

void ZEAppDelegate::resetContainerFrame() {
  // From OS 7 on the window does not move with the status bar, so the frames given in
  // setupMainView() stay valid.
  if (ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7()) return;
  gfx::Rect bounds = window_->bounds();
  gfx::Rect frame{0, 0, bounds.size.width, bounds.size.height};
  mainNavigation_->setFrame(frame);
  squareNavigation_->setFrame(frame);
  containerControllr_->view()->setFrame(frame);
  squareContainerController_->view()->setFrame(frame);
}

// The window below the status bar, with bounds that keep its coordinates the
// screen's, so what places itself in the window by the screen's height lands on
// the screen. From OS 7 on it stays there; before it the phone lays the content
// out over the whole screen while the bar is hidden, and so does the window.
void ZEAppDelegate::placeWindowUnderStatusBar() {
  if (!window_) return;
  gfx::Rect screen = ui::Screen::main().bounds();
  bool below = ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7() ||
               !ui::Application::shared().isStatusBarHidden();
  // On a 320 by 480 screen a visible bar gives {0, 20, 320, 460}; a hidden one before OS 7 gives
  // {0, 0, 320, 480}. The same rectangle serves as frame and bounds, which makes window
  // coordinates equal screen coordinates.
  double top = below ? 20 : 0;
  gfx::Rect frame{0, top, screen.size.width, screen.size.height - top};
  // Both must match before the work is skipped, because a right frame with bounds starting at 0
  // would still shift the content.
  if (window_->frame() == frame && window_->bounds() == frame) return;
  window_->setFrame(frame);
  window_->setBounds(frame);
  // The phone lays the root out again; the stacks, their containers and the login
  // cover follow.
  if (sidePanel_ && sidePanel_->isViewLoaded()) sidePanel_->view()->setFrame(frame);
  // A main stack means setupMainView() has run, and that makes the four objects
  // resetContainerFrame() touches.
  if (mainNavigation_) resetContainerFrame();
  // The cover is resized only while it hangs in this window; after a signed-in launch the
  // navigation exists without being there.
  if (loginNavigation_ && loginNavigation_->isViewLoaded() &&
      loginNavigation_->view()->superview() == window_.get())
    loginNavigation_->view()->setFrame(frame);
}

void ZEAppDelegate::setStatusBarHidden(bool hidden) {
  // The overlay may have no window, and then there is nothing to hide.
  if (auto* strip = ui::StatusBarOverlay::shared().window()) strip->setHidden(hidden);
}

// Maps the centre's offset to an opacity. To the right it rises from 0 at rest to 1 at 271, so
// 135.5 gives 0.5. To the left it falls from nearly 1 to 0 at -271, so -135.5 also gives 0.5. The
// value jumps at 0, and updateUGCMenuVisibility() picks the side that fits the screen.
double ZEAppDelegate::alpahOnOffsetX(double x) {
  if (x >= 0 && x <= kSideWidth) return x / kSideWidth;
  if (x < 0) return std::clamp((x + kSideWidth) / kSideWidth, 0.0, 1.0);
  return 1;
}

void ZEAppDelegate::updateUGCMenuVisibility() {
  if (!sidePanel_ || !sidePanel_->centerPanelContainer()) return;
  double x = sidePanel_->centerPanelContainer()->frame().origin.x;
  double a = alpahOnOffsetX(x);
  auto current = mainNavigation_->currentWidget<ZEBaseViewController>();
  // A screen that wants the menu keeps it at 1 at rest and to the right, and fades it as the
  // centre goes left: 0.5 at -135.5. For other screens, or an empty stack, it is hidden at rest
  // and to the left, and fades in as the centre goes right.
  double alpha = current && current->shouldShowUGCMenu() ? (x >= 0 ? 1 : a) : (x < 0 ? 0 : a);
  if (auto menu = ZEUGCMenu::sharedInstance()) {
    menu->setMenuAlpha(static_cast<float>(alpha));
    // Touches only while the centre is at rest or fully open.
    menu->setMenuEnable(x == 0 || x == kSideWidth);
  }
}

// The swipe switches and setCoverPanelHidden() pass straight to the container. Before it exists
// the call is dropped, so a setting made too early has to be made again.
void ZEAppDelegate::setAllowLeftSwipe(bool on) {
  if (sidePanel_) sidePanel_->setAllowLeftSwipe(on);
}
void ZEAppDelegate::setAllowRightSwipe(bool on) {
  if (sidePanel_) sidePanel_->setAllowRightSwipe(on);
}
void ZEAppDelegate::setAllowCoverSwipe(bool on) {
  if (sidePanel_) sidePanel_->setAllowCoverSwipe(on);
}
void ZEAppDelegate::setCoverPanelHidden(bool hidden, bool animated) {
  if (sidePanel_) sidePanel_->setCoverPanelHiddenAnimated(hidden, animated);
}
// Before the container exists this answers 0, which a caller cannot tell from a container whose
// state is 0.
int ZEAppDelegate::sidePanelState() const { return sidePanel_ ? sidePanel_->state() : 0; }
std::shared_ptr<ui::View> ZEAppDelegate::sidePanelView() const {
  return sidePanel_ ? sidePanel_->view() : nullptr;
}

// ---- Gestures ----

void ZEAppDelegate::handleNaviSwipeGesture() {
  // A screen at index 1 means there are at least two, so the swipe goes back one screen but never
  // removes the root.
  if (mainNavigation_->getControllerWithIndex(1))
    if (auto current = mainNavigation_->currentWidget()) mainNavigation_->popWidget(current.get(), true);
}

void ZEAppDelegate::handleCoverNaviSwipeGesture() {
  // The same rule on the square stack: its first page stays, and this handler does not close the
  // cover.
  if (squareNavigation_->getControllerWithIndex(1))
    if (auto current = squareNavigation_->currentWidget()) squareNavigation_->popWidget(current.get(), true);
}
