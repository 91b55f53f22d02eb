/*
 * Shows signed-out users a picture slideshow above a button for the account login screen and two
 * buttons that sign in through the QQ and Weibo kits. A kit button makes this controller the kit's
 * listener and starts the login; the kit's report passes the token to this controller's
 * LoginRequest, whose answer arrives in requestOver. That leads either to profile completion or to
 * a curl animation that takes the login navigation off the window and, at its end, sets a flag in
 * ZAConfigs. The slideshow is a main-loop call that renews itself and holds a raw pointer to this
 * object, so it must be cancelled before the object goes.
 */
#include "account/LoginWelcomeViewController.h"

#include "account/AccountViews.h"
#include "account/LoginViewController.h"
#include "account/ZALoginWelcomeAnimationUnitView.h"
#include "core/ZAConfigs.h"
#include "core/ZAKitAuthorization.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZETask.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(LoginWelcomeViewController);

namespace {

using namespace account_views;
using Kit = services::OutsideKit;

// Tags the pending page turn, so that scheduleNextPage can cancel that call by name.
constexpr const char* kStartAnimation = "startAnimation";

// Reads a kit's expiry text, which must look like "2030-01-31 12:00:00". The result may be empty,
// so both callers in kitDidLogIn carry a fallback.
std::optional<base::Date> expiryDate(const std::string& text) {
  return base::DateFormatter("yyyy-MM-dd HH:mm:ss").parse(text);
}

}  // namespace

const std::vector<std::string>& LoginWelcomeViewController::qqPermissions() {
  static const std::vector<std::string> kPermissions = {"add_share", "get_simple_userinfo", "add_topic",
                                                        "upload_pic"};
  return kPermissions;
}

// The request is declared before its delegation in the class, so it exists when the delegation is
// made and the delegation ends first on destruction. Keep that order.
LoginWelcomeViewController::LoginWelcomeViewController()
    : loginRequest_(std::make_shared<LoginRequest>()),
      loginDelegation_(base::delegation(loginRequest_, this)) {}

LoginWelcomeViewController::~LoginWelcomeViewController() {
  // The queued page turn captures a bare this; left in the loop, it would run on a destroyed
  // object.
  base::RunLoop::main().cancelCalls(this);
  hideLoading();
}

void LoginWelcomeViewController::viewDidLoad() {
  auto v = view();
  // As a view from an interface file: it follows the navigation's size.
  v->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  v->setBackgroundColor(gfx::Color::hex(0xF2EFEA));
  tileBackground(*v);
  const bool fourInch = ZAUtils_Platform::sharedInstance().screenType() == 1;
  const std::string prefix = fourInch ? "5_login_" : "login_";
  // The order here is the order of the show: page 0 uses picture set 2, page 1 set 0, page 2 set 3
  // and page 3 set 1. The three arrays are filled together because showPage reads them with one
  // index. Their length has to match kPageCount, which wraps that index.
  for (int index : {2, 0, 3, 1}) {
    bgImgArray_.push_back(prefix + "bg_" + std::to_string(index) + ".jpg");
    picImgArray_.push_back(prefix + "middle_" + std::to_string(index) + ".png");
    txtImgArray_.push_back(prefix + "top_" + std::to_string(index) + ".png");
  }
  loginAnimationView_ =
      std::make_shared<ZALoginWelcomeAnimationUnitView>(gfx::Rect(0, 0, 320, fourInch ? 403 : 360));
  v->addSubview(loginAnimationView_);

  // On taller and shorter screens than the 4-inch one the buttons sit lower; keep
  // them inside the view whatever its height.
  const double bottom = v->bounds().height();
  double loginY = fourInch ? 457 : 482, kitY = fourInch ? 500 : 519;
  // The kit buttons are 43 high. In a view 460 high, 519 + 43 = 562 would overrun, so they move to
  // 460 - 43 - 12 = 405 and the login button to 362. That button is 36 high and ends at 398, 7
  // above them.
  if (kitY + 43 > bottom) {
    kitY = bottom - 43 - 12;
    loginY = kitY - 43;
  }
  loginButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(20, loginY, 280, 36));
  // The buttons keep their distance from the bottom when the cover is given a
  // shorter frame than the screen (below the status bar).
  loginButton_->setAutoresizingMask(ui::kFlexibleTopMargin);
  loginButton_->setBackgroundImage(stretchable("guide_btn_red@2x.png", 18, 0));
  loginButton_->setBackgroundImage(stretchable("guide_btn_red_pressed@2x.png", 18, 0), ui::kStateHighlighted);
  loginButton_->setTitle("登 录");
  loginButton_->setTitleColor(gfx::Color::white());
  loginButton_->setFont(gfx::Font::boldSystemFont(18));
  loginButton_->titleLabel().setShadowOffset({0, 1});
  loginButton_->setTitleShadowColor(gfx::Color::rgba(0, 0, 0, 0.5));
  loginButton_->addTarget(
      this, [this](ui::Control&) { loginButtonPressed(); }, ui::kTouchUpInside);
  v->addSubview(loginButton_);
  // Builds and adds one kit button; the picture names come from the kit's short name. At x 20 and
  // 164 with width 136, the pair spans 20 to 300, the same as the login button above, with a gap
  // of 8.
  auto kitButton = [&](double x, const std::string& name, const std::string& title) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(x, kitY, 136, 43));
    b->setAutoresizingMask(ui::kFlexibleTopMargin);
    b->setBackgroundImage(image("landed_btn_" + name + "@2x.png"));
    b->setBackgroundImage(image("landed_btn_" + name + "_pressed@2x.png"), ui::kStateHighlighted);
    b->setTitle(title);
    b->setTitleColor(gfx::Color::white());
    b->setFont(gfx::Font::boldSystemFont(16));
    b->setTitleEdgeInsets({0, 30, 0, 0});
    v->addSubview(b);
    return b;
  };
  qqButton_ = kitButton(20, "qq", "QQ登录");
  qqButton_->addTarget(
      this, [this](ui::Control&) { qqButtonPressed(); }, ui::kTouchUpInside);
  weiboButton_ = kitButton(164, "weibo", "微博登录");
  weiboButton_->addTarget(
      this, [this](ui::Control&) { weiboButtonPressed(); }, ui::kTouchUpInside);

  // Page 0 is put up without a transition, so that the first turn, which startAnimation makes at
  // once, has a picture to change from.
  loginAnimationView_->setUIWithBgImg(screen_images::ownImage(bgImgArray_[0]),
                                      screen_images::ownImage(picImgArray_[0]),
                                      screen_images::ownImage(txtImgArray_[0]));
  // Made ahead of any press, so loginViewController() returns a screen once the view has loaded;
  // before that it returns null.
  loginViewController_ = std::make_shared<LoginViewController>();
  startAnimation();
}

void LoginWelcomeViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
}

void LoginWelcomeViewController::viewWillDisappear(bool) { hideLoading(); }

// The pages' full-screen pictures are read as they show and kept by the pages
// alone: the cover waits off the window for as long as someone is signed in.
void LoginWelcomeViewController::showPage(int index, bool next) {
  loginAnimationView_->showChangeAnimationWithBgImg(screen_images::ownImage(bgImgArray_[index]),
                                                    screen_images::ownImage(picImgArray_[index]),
                                                    screen_images::ownImage(txtImgArray_[index]), next);
}

// Draws the next page without asking whether the view is on a window; from viewDidLoad that is
// page 1, and the timer brings 2, 3, 0 and so on. Calling it again turns one page further and
// starts the wait afresh.
void LoginWelcomeViewController::startAnimation() {
  currentAnimationIndex_ = (currentAnimationIndex_ + 1) % kPageCount;
  showPage(currentAnimationIndex_, true);
  scheduleNextPage();
}

void LoginWelcomeViewController::scheduleNextPage() {
  auto& loop = base::RunLoop::main();
  // Keeps at most one turn pending. Without this, a second startAnimation would leave two chains
  // running and the pages would change twice as often.
  loop.cancelCalls(this, kStartAnimation);
  loop.callLater(
      this, kSlideSeconds,
      [this] {
        currentAnimationIndex_ = (currentAnimationIndex_ + 1) % kPageCount;
        // Off the window (the cover waits there while someone is signed in) pages
        // are counted but not drawn: nobody would see the pictures decoded for them.
        if (view()->window()) showPage(currentAnimationIndex_, true);
        // Renewed even when nothing was drawn, so the show goes on by itself when the view returns
        // to a window: the next turn that finds a window draws whatever page the count has
        // reached.
        scheduleNextPage();
      },
      kStartAnimation);
}

std::shared_ptr<ui::ViewController> LoginWelcomeViewController::loginViewController() const {
  return loginViewController_;
}

// --- Buttons ---

void LoginWelcomeViewController::loginButtonPressed() {
  // The press is recorded before the screen opens, so the record counts attempts and not
  // successful logins.
  ZALogService::sharedInstance().recordLogin(std::string("tavelo"));
  if (!loginViewController_) loginViewController_ = std::make_shared<LoginViewController>();
  presentViewController(loginViewController_, true);
}

// Hands the kit a shared pointer to this object, so the controller must itself be owned by a
// shared_ptr when a kit button is pressed.
std::shared_ptr<services::OutsideKit::Listener> LoginWelcomeViewController::listenerRef() {
  return base::sharedFrom<services::OutsideKit::Listener>(this);
}

void LoginWelcomeViewController::qqButtonPressed() {
  auto kit = Kit::shared(Kit::Service::QQ);
  if (kit) {
    // The listener is set before logIn, so that a report made during that call already finds this
    // controller. Without a kit for the service, the press is just recorded.
    kit->setListener(listenerRef());
    kit->logIn(qqPermissions());
  }
  ZALogService::sharedInstance().recordLogin(std::string("qq"));
}

void LoginWelcomeViewController::weiboButtonPressed() {
  ZALogService::sharedInstance().recordLogin(std::string("weibo"));
  if (auto kit = Kit::shared(Kit::Service::Weibo)) {
    kit->setListener(listenerRef());
    kit->logIn({});
  }
}

// --- Kit reports ---

void LoginWelcomeViewController::kitDidLogIn(services::OutsideKit& kit) {
  const auto& a = kit.authorization();
  // A report without an authorization ends here: no request is sent and nothing is stored.
  if (!a) return;
  // The first sign-in of a version posted an advertisement to the user's own
  // account without asking; nothing is posted on the user's behalf.
  if (kit.service() == Kit::Service::QQ) {
    showLoading();
    // The QQ request takes the expiry as text. A date that parses is rewritten by dateDescription;
    // otherwise the kit's own text is passed on unchanged. What gets stored below is the kit's
    // text in both cases.
    auto expiry = expiryDate(a->expirationDate);
    loginRequest_->doQQLoginToken(a->accessToken, a->userId,
                                  expiry ? LoginRequest::dateDescription(*expiry) : a->expirationDate);
    // The token is stored without waiting for the service's answer, so a login refused in
    // requestOver still leaves it in place. It goes when kitDidLogOut removes the same entry.
    ZAKitAuthorization::write(
        ZAKitAuthorization::kQQAuthData,
        base::Dictionary::make({{ZAKitAuthorization::kAccessTokenKey, a->accessToken},
                                {ZAKitAuthorization::kExpirationDateKey, a->expirationDate},
                                {ZAKitAuthorization::kOpenId, a->userId}}));
  } else if (kit.service() == Kit::Service::Weibo) {
    showLoading();
    auto stored = base::Dictionary::make({{ZAKitAuthorization::kAccessTokenKey, a->accessToken},
                                          {ZAKitAuthorization::kExpirationDateKey, a->expirationDate},
                                          {ZAKitAuthorization::kUserIDKey, a->userId}});
    // The key is left out when the kit gave no refresh token, so a reader of the stored data can
    // meet entries without it.
    if (!a->refreshToken.empty()) stored->set(ZAKitAuthorization::kRefreshToken, a->refreshToken);
    ZAKitAuthorization::write(ZAKitAuthorization::kWeiboAuthData, stored);
    loginRequest_->doWeiboLoginToken(a->accessToken, a->userId,
                                     expiryDate(a->expirationDate).value_or(base::Date()), a->refreshToken);
  }
}

void LoginWelcomeViewController::kitDidNotLogIn(services::OutsideKit& kit,
                                                services::OutsideKit::Failure failure) {
  // Other failures, whatever their kind, change nothing on the screen and show no message.
  if (failure == Kit::Failure::NotInstalled) alert(kit.notInstalledMessage());
}

void LoginWelcomeViewController::kitDidLogOut(services::OutsideKit& kit) {
  if (kit.service() == Kit::Service::QQ) ZAKitAuthorization::remove(ZAKitAuthorization::kQQAuthData);
  if (kit.service() == Kit::Service::Weibo) ZAKitAuthorization::remove(ZAKitAuthorization::kWeiboAuthData);
}

void LoginWelcomeViewController::showLoading() {
  // Takes down an indicator that is still up before its pointer is overwritten; afterwards
  // hideLoading could no longer reach it.
  hideLoading();
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在登录桔瓦网");
  loadingView_->showInKeyWindow();
}

void LoginWelcomeViewController::hideLoading() {
  if (!loadingView_) return;
  loadingView_->hide(false);
  // Clearing the pointer makes a repeated call harmless, which matters as the result, the
  // disappearing view and the destructor may each call this in turn.
  loadingView_.reset();
}

// --- Result of a QQ or Weibo login ---

void LoginWelcomeViewController::requestOver(int code, int ope, const base::DictionaryRef&) {
  if (ope != 0) return;
  hideLoading();
  if (code == -100) {
    gotoCoplementInfoController();
  } else if (code == 1) {
    // The uid is read from ZEBaseData and not from the answer, so the signed-in account must
    // already be set there when code 1 arrives. It goes into the task that sends the push token.
    std::int64_t uid = ZEBaseData::signedInUid();
    ZETask::createWithSender(shared_from_this(), "ZALuckyGetConstellation", 0, 0)->addToEngine();
    auto push = ZETask::createWithSender(shared_from_this(), "ZAPushData", 0, uid);
    push->argDict()->set("token", ZEFrameShell::shared().pushTokenString());
    push->addToEngine();
    ZAUtils_EventBus::dispatchEvent("notify_user_login");
    animationOut();
  }
}

void LoginWelcomeViewController::animationOut() {
  auto* nav = navigationController();
  auto* window = ui::Application::shared().keyWindow();
  if (!nav) return;
  ui::Animation::begin("removeLogin");
  ui::Animation::setTransition(ui::AnimationTransition::CurlUp, window);
  ui::Animation::setDuration(0.8);
  ui::Animation::setDelegate(base::sharedFrom<ui::AnimationDelegate>(this));
  // The removal has to sit between begin and commit to be animated as the page curl. The delegate
  // and the name "removeLogin" are what bring the end of it to animationDidStop.
  nav->view()->removeFromSuperview();
  ui::Animation::commit();
}

void LoginWelcomeViewController::animationDidStop(const std::string& name, bool, const std::any&) {
  // Set when the curl has stopped, not when the login succeeds, and just for the animation of this
  // name.
  if (name == "removeLogin") ZAConfigs::sharedInstance().setIsLoginedForAnimation(true);
}

// --- Profile completion ---

void LoginWelcomeViewController::pushComplement(bool animated) {
  auto* nav = navigationController();
  auto complement = base::ClassRegistry::createAs<ui::ViewController>("ComplementInfoViewController");
  if (nav && complement) nav->pushViewController(complement, animated);
}

void LoginWelcomeViewController::presentComplementViewController() { pushComplement(false); }

void LoginWelcomeViewController::gotoCoplementInfoController() { pushComplement(true); }
