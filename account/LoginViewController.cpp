/*
 * Runs the sign-in screen: it builds the form, trims and checks the input, hands it to loginOAuth_
 * and acts on the result that comes back in requestOver(). A captcha demand opens a second screen
 * whose code goes out as a retry through the same LoginRequest; ope tells the two kinds of result
 * apart. A full session leads on to the frame shell, a half-made one to profile completion on the
 * navigation beneath this screen. Registration and password reset open from action sheets, and the
 * last account name is kept in a file between visits.
 */
#include "account/LoginViewController.h"

#include "account/AccountViews.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZETask.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZAPulledTips.h"
#include "frame/ZATitleBarAlertView.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/services/MessageComposer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(LoginViewController);

namespace {

using namespace account_views;

// Strips spaces and tabs at both ends, no other white space. For " bob\t" a is 1 and the last kept
// index 3, so 3 characters remain. The second search cannot fail, since a non-blank was found
// before it.
std::string trimmedBlanks(const std::string& text) {
  std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

std::filesystem::path lastLoginPath() {
  return base::Paths::documentsDir() / LoginViewController::kLastLoginFile;
}

// The button's selected state is itself the option's value: the handlers flip it and
// loginSucceeded() reads it, with no separate flag.
std::shared_ptr<ui::Button> optionButton(const gfx::Rect& frame) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setImage(image("login_checkbox@2x.png"));
  button->setImage(image("login_checkbox_checked@2x.png"), ui::kStateSelected);
  return button;
}

std::shared_ptr<ui::Label> optionLabel(const gfx::Rect& frame, const std::string& text) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(gfx::Color::clear());
  label->setFont(gfx::Font::systemFont(14));
  label->setTextColor(gfx::Color::hex(0x555555));
  label->setText(text);
  return label;
}

}  // namespace

// loginDelegation_ is built from loginOAuth_, and members are initialised in the order the class
// declares them, so loginOAuth_ must stay declared first.
LoginViewController::LoginViewController()
    : loginOAuth_(std::make_shared<LoginRequest>()), loginDelegation_(base::delegation(loginOAuth_, this)) {}

LoginViewController::~LoginViewController() {
  // Withdraws the delayed dismissal that a finished registration may have queued for this screen.
  base::RunLoop::main().cancelCalls(this);
  hideLoading();
}

void LoginViewController::viewDidLoad() {
  auto v = view();
  const double width = v->bounds().width();
  v->setBackgroundColor(gfx::Color::hex(0xF2EFEA));
  tileBackground(*v);

  // The content under the bar; the error strip drops down from its top edge.
  auto content =
      std::make_shared<ui::View>(gfx::Rect(0, kBarHeight, width, v->bounds().height() - kBarHeight));
  content->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // The error strip rests just above the top edge of this view, and clipping keeps that resting
  // place out of sight.
  content->setClipsToBounds(true);
  v->addSubview(content);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(this, [this](ui::GestureRecognizer&) { backgroundClick(); });
  // The recognizer covers the whole content, buttons included; their touches must still get
  // through while the tap puts the keyboard away.
  tap->setCancelsTouchesInView(false);
  content->addGestureRecognizer(tap);

  // Builds one input row and returns its text field. At a width of 320 the background spans 10 to
  // 310, the text 20 to 270 and the clear button 270 to 310, so long text does not run under the
  // button.
  auto field = [&](double y, const std::string& placeholder, bool secure) {
    auto bg = std::make_shared<ui::ImageView>(gfx::Rect(10, y, width - 20, 44));
    bg->setImage(stretchable("global_input_bg@2x.png", 10, 20));
    content->addSubview(bg);
    auto f = std::make_shared<ui::TextField>(gfx::Rect(20, y + 2, width - 70, 40));
    f->setPlaceholder(placeholder);
    f->setSecureTextEntry(secure);
    fieldDelegations_.push_back(base::delegation(f, this));
    content->addSubview(f);
    auto clear = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(width - 50, y + 2, 40, 40));
    clear->setImage(image("login_input_clear@2x.png"));
    // The button's handler holds the field weakly, so it does not keep it alive, and does nothing
    // once the field is gone.
    std::weak_ptr<ui::TextField> weakField = f;
    clear->addTarget(
        this,
        [this, weakField](ui::Control&) {
          if (auto tf = weakField.lock()) {
            tf->setText("");
            // The follow-up is called by hand here: the button sets the text itself, and the saved
            // account has to be dropped along with it.
            textFieldCleared(*tf);
          }
        },
        ui::kTouchUpInside);
    content->addSubview(clear);
    return f;
  };
  // Drops the delegations of fields from an earlier load before new ones are collected, so the
  // list does not grow with fields no longer in use.
  fieldDelegations_.clear();
  inputAccount_ = field(20, "帐号 / 邮箱 / 手机号", false);
  inputAccount_->setReturnKeyType(ui::ReturnKeyType::Next);
  inputPassword_ = field(70, "密码", true);
  inputPassword_->setReturnKeyType(ui::ReturnKeyType::Go);

  // Two equal halves with margins of 10 and a gap of 10: at a width of 320 each is 145 wide, the
  // first at x 10, the second at x 165.
  auto bottom = [&](double x, const std::string& title) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(x, 134, (width - 30) / 2, 36));
    b->setBackgroundImage(stretchable("landed_btn_bottom@2x.png", 17, 17));
    b->setTitle(title);
    b->setFont(gfx::Font::systemFont(15));
    b->setTitleColor(gfx::Color::hex(0x555555));
    content->addSubview(b);
    return b;
  };
  registerBtn_ = bottom(10, "注册帐号");
  registerBtn_->addTarget(
      this, [this](ui::Control&) { registerClicked(); }, ui::kTouchUpInside);
  forgetPasswordBtn_ = bottom(20 + (width - 30) / 2, "忘记密码");
  forgetPasswordBtn_->addTarget(
      this, [this](ui::Control&) { findPasswordClicked(); }, ui::kTouchUpInside);

  sendUpdateBtn_ = optionButton({10, 186, 30, 30});
  sendUpdateBtn_->setSelected(true);
  sendUpdateBtn_->addTarget(
      this, [this](ui::Control&) { sendUpdateButtonPressed(); }, ui::kTouchUpInside);
  sendUpdateLabel_ = optionLabel({44, 186, width - 54, 30}, "告诉好友我在用桔瓦新版客户端");
  followZEBtn_ = optionButton({10, 220, 30, 30});
  followZEBtn_->setSelected(true);
  followZEBtn_->addTarget(
      this, [this](ui::Control&) { followZEButtonPressed(); }, ui::kTouchUpInside);
  followLabel_ = optionLabel({44, 220, width - 54, 30}, "关注桔瓦网官方帐号");
  for (const auto& piece :
       std::initializer_list<ui::ViewRef>{sendUpdateBtn_, sendUpdateLabel_, followZEBtn_, followLabel_})
    content->addSubview(piece);

  // At y -37 with a height of 37 the strip ends exactly at the content's top edge.
  errorStrip_ = std::make_shared<ZATitleBarAlertView>(gfx::Rect(0, -37, 320, 37));
  errorStrip_->setHidden(true);
  content->addSubview(errorStrip_);

  auto back = textBarButton("返回", [this] { backButtonPressed(); });
  loginButton_ = textBarButton("登录", [this] { loginClicked(); });
  auto bar = redBar(width, titleLabel("登录桔瓦网", 180), back, loginButton_);
  v->addSubview(bar);

  inputAccount_->setText(loadLastEmail());
  updateUIState();
}

void LoginViewController::viewWillAppear(bool) {
  // The screen draws its own red bar, so the navigation's bar would be a second one.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
  inputAccount_->setText(loadLastEmail());
  shiftUnderStatusBar(*view());
  updateUIState();
}

void LoginViewController::viewDidAppear(bool) { inputAccount_->becomeFirstResponder(); }

void LoginViewController::viewWillDisappear(bool) { hideLoading(); }

// Only the first option depends on the version's first use. Hiding it also switches it off, since
// loginSucceeded() ignores a hidden button even when it is ticked.
void LoginViewController::updateUIState() {
  bool first = ZAConfigs::isFirstUseCurrentVersion();
  sendUpdateBtn_->setHidden(!first);
  sendUpdateLabel_->setHidden(!first);
}

void LoginViewController::followZEButtonPressed() { followZEBtn_->setSelected(!followZEBtn_->isSelected()); }

void LoginViewController::sendUpdateButtonPressed() {
  sendUpdateBtn_->setSelected(!sendUpdateBtn_->isSelected());
}

void LoginViewController::setErrStr(const std::string& text) { errorStrip_->setErrStr(text); }

// The overlay is shown in the key window, not in this view, so it would outlast the screen unless
// taken down explicitly. Once loadingView_ is empty, further calls do nothing.
void LoginViewController::hideLoading() {
  if (!loadingView_) return;
  loadingView_->hide(false);
  loadingView_.reset();
}

// --- Login ---

void LoginViewController::loginClicked() {
  // One plain login at a time: the flag holds until requestOver() clears it. The password field's
  // Return key comes through here too.
  if (isSendingLoginRequest_) return;
  inputAccount_->resignFirstResponder();
  inputPassword_->resignFirstResponder();
  std::string account = trimmedBlanks(inputAccount_->text());
  std::string password = trimmedBlanks(inputPassword_->text());
  // Input of blanks alone counts as empty, which is why the field is wiped as well as focused
  // again.
  if (account.empty()) {
    setErrStr("请输入帐号");
    inputAccount_->setText("");
    inputAccount_->becomeFirstResponder();
    return;
  }
  if (password.empty()) {
    setErrStr("请输入密码");
    inputPassword_->setText("");
    inputPassword_->becomeFirstResponder();
    return;
  }
  hideLoading();
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在登录桔瓦网");
  loadingView_->showInKeyWindow();
  isSendingLoginRequest_ = true;
  loginOAuth_->doLogin(account, password);
}

std::string LoginViewController::messageFor(int code) const {
  // A request that never got the server's answer (a time-out, an authentication
  // demanded on the way) is a network failure, not a wrong password.
  if (loginOAuth_->lastTransportError()) return "当前网络不可用";
  // From here on the code stems from an answer, because requestFinished() resets the transport
  // error before it reports. A 4001105 from requestFailed() carries an error and has already
  // returned above. Other codes, such as 0 or -2, get the general network text.
  if (code == 4001104) return "帐号不存在";
  if (code == 4001105) return "帐号或密码不对";
  return "当前网络不可用";
}

void LoginViewController::requestOver(int code, int ope, const base::DictionaryRef& params) {
  // Done before any branch, so that whatever the result, the login button works again and the
  // overlay is gone.
  isSendingLoginRequest_ = false;
  hideLoading();
  if (ope == 0) {
    switch (code) {
      case 1:
        loginSucceeded();
        return;
      case -100:
        saveLastEmail();
        gotoCoplementInfoController();
        return;
      case 8000:
        // The captcha's address and rcode come from params, so without them there is nothing to
        // show; a captcha screen already up is not covered by another.
        if (!params || captchaViewController_) return;
        captchaViewController_ = ZACaptchaViewController::presentFromController(
            *this, params->get("captcha_url").stringValue(), params->get("rcode").stringValue(), this);
        captchaDelegation_ = base::delegation(captchaViewController_, this);
        return;
      default:
        setErrStr(messageFor(code));
        return;
    }
  }
  if (ope != LoginRequest::kCaptchaRetry) return;
  switch (code) {
    case 1:
      // Saved while the input field still holds the account that was just accepted.
      saveLastEmail();
      ZAUtils_EventBus::dispatchEvent("notify_user_login");
      // Must come before dismissCaptcha(), which empties the pointer.
      if (captchaViewController_) captchaViewController_->validatingSuccess(true);
      dismissCaptcha(false);
      animationOut();
      return;
    case -100:
      // The captcha is answered: it must not stay over profile completion.
      saveLastEmail();
      if (captchaViewController_) captchaViewController_->validatingSuccess(true);
      dismissCaptcha(false);
      gotoCoplementInfoController();
      return;
    case 8000:
      return;
    case 8010:
      // A wrong code leaves the captcha screen up, and the pointer with it, so the user can answer
      // again.
      if (captchaViewController_) captchaViewController_->validatingSuccess(false);
      return;
    default:
      // The error strip belongs to this screen, beneath the captcha, so the captcha has to go
      // before the message can be seen.
      dismissCaptcha(true);
      setErrStr(messageFor(code));
      return;
  }
}

void LoginViewController::dismissCaptcha(bool animated) {
  // The pointer is moved out first, so the member is already empty during whatever the dismissal
  // sets off, while the local copy keeps the screen alive. The check below avoids dismissing some
  // other screen presented in its place.
  auto captcha = std::move(captchaViewController_);
  captchaViewController_.reset();
  if (!captcha) return;
  captchaDelegation_.reset();
  if (presentedViewController() == captcha) dismissViewController(animated);
}

// Follows a direct login with code 1. LoginRequest stores the session before it reports that code,
// so signedInUid() is asked for only after the new account is in place.
void LoginViewController::loginSucceeded() {
  animationOut();
  ZETask::createWithSender(shared_from_this(), "ZALuckyGetConstellation", 0, 0)->addToEngine();
  auto push = ZETask::createWithSender(shared_from_this(), "ZAPushData", 0, ZEBaseData::signedInUid());
  push->argDict()->set("token", ZEFrameShell::shared().pushTokenString());
  push->addToEngine();
  saveLastEmail();
  errorStrip_->hideError();
  ZAUtils_EventBus::dispatchEvent("notify_user_login");
  // Both tests are needed: the button starts ticked, so when it is hidden its selection alone
  // would post a message the user was never asked about.
  if (sendUpdateBtn_->isSelected() && !sendUpdateBtn_->isHidden()) sendNewVersionExpFeed();
  if (followZEBtn_->isSelected() && !followZEBtn_->isHidden()) {
    auto follow =
        ZETask::createWithSender(shared_from_this(), "ZAAddMoreFriendData", 0, ZEBaseData::signedInUid());
    // The task takes a list of uids, here with the official account as its single entry.
    auto uids = base::Array::make();
    uids->push(base::Value(kOfficialAccountUid));
    follow->argDict()->set("kAddMoreFriendDataKeyUIDS", base::Value(uids));
    follow->addToEngine();
  }
  ZAConfigs::setFirstUseCurrentVersionState();
}

void LoginViewController::sendNewVersionExpFeed() {
  ZETask::createWithSender(shared_from_this(), "ZAGuideData", 0, ZEBaseData::signedInUid())->addToEngine();
}

void LoginViewController::animationOut() { ZEFrameShell::shared().animationForLogined(); }

// --- Captcha ---

bool LoginViewController::captchaViewControllerShouldValidateCode(ZACaptchaViewController&,
                                                                  const std::string& code,
                                                                  const std::string& rcode) {
  // The credentials are read from the fields again and trimmed just as loginClicked() does, so the
  // retry sends what the first attempt sent. This callback receives code before rcode but
  // doCaptchaLogin() takes rcode first; both are strings, so a swap would still compile.
  loginOAuth_->doCaptchaLogin(trimmedBlanks(inputAccount_->text()), trimmedBlanks(inputPassword_->text()),
                              rcode, code);
  return true;
}

void LoginViewController::captchaViewControllerWillDisAppear(ZACaptchaViewController& screen) {
  // Without this reset, a captcha screen that closes itself would leave the pointer set, and
  // requestOver() would ignore the next demand. The comparison keeps a late call from an older
  // screen from dropping a newer one.
  if (captchaViewController_.get() == &screen) captchaViewController_.reset();
}

// --- The last account ---

std::string LoginViewController::loadLastEmail() const {
  // A missing or unreadable file counts as no saved account.
  return base::FileUtil::readFile(lastLoginPath()).value_or("");
}

void LoginViewController::saveLastEmail() {
  // Keeps the field's text as typed, outer blanks included; they are trimmed when it is next sent.
  // A failed write is only logged, because the login itself does not depend on it.
  if (!base::FileUtil::writeAtomically(lastLoginPath(), inputAccount_->text()))
    base::Log::warning("login: the last account could not be kept");
}

void LoginViewController::clearEmailData() {
  if (!base::FileUtil::removeIfPresent(lastLoginPath()))
    base::Log::warning("login: the last account could not be forgotten");
}

// --- Text fields ---

void LoginViewController::textFieldDidBeginEditing(ui::TextField& field) {
  if (&field == inputAccount_.get()) {
    // Remembers the text at the start of editing, to be compared when editing ends. Changing "ann"
    // to "bob" sets accountChanged_, and the next visit to the password field empties it once, as
    // that password was typed for "ann".
    accountCopy_ = field.text();
  } else if (&field == inputPassword_.get() && accountChanged_) {
    field.setText("");
    accountChanged_ = false;
  }
}

void LoginViewController::textFieldDidEndEditing(ui::TextField& field) {
  if (&field == inputAccount_.get() && field.text() != accountCopy_) accountChanged_ = true;
}

bool LoginViewController::textFieldShouldReturn(ui::TextField& field) {
  // Matches the keys shown on the keyboard: Next moves from account to password, Go logs in.
  if (&field == inputPassword_.get()) {
    loginClicked();
  } else {
    inputPassword_->becomeFirstResponder();
  }
  return true;
}

void LoginViewController::textFieldCleared(ui::TextField& field) {
  if (&field == inputAccount_.get()) {
    // The file goes too, or viewWillAppear() would bring the cleared account back.
    clearEmailData();
    inputPassword_->setText("");
  } else if (inputAccount_->text().empty()) {
    clearEmailData();
  }
}

void LoginViewController::backgroundClick() {
  inputAccount_->resignFirstResponder();
  inputPassword_->resignFirstResponder();
}

bool LoginViewController::backOrCancel() {
  // Something open inside the view gets the first chance to close; only when there was nothing
  // does the screen itself go. The result is true either way.
  if (!backOrCancelInView()) backButtonPressed();
  return true;
}

void LoginViewController::backButtonPressed() {
  dismissViewController(true, [] {});
}

// --- Registration and password reset ---

bool LoginViewController::canSendSMS() {
  // Has a side effect: a refusal shows an alert, so it should be asked only once the user has
  // picked a text-message route.
  if (services::MessageComposer::canSendText()) return true;
  alert("该设备不支持短信功能");
  return false;
}

void LoginViewController::registerClicked() {
  backgroundClick();
  auto sheet = std::make_shared<ui::ActionSheet>("请选择注册方式", this, "取消", "",
                                                 std::vector<std::string>{"短信注册", "帐号注册"});
  // The tag tells clickedButtonAtIndex() which sheet answered, and the order of the titles above
  // fixes the row numbers it tests. Reordering titles means changing those tests too.
  sheet->setTag(1000);
  if (auto* window = ui::Application::shared().keyWindow()) sheet->showInView(*window);
}

void LoginViewController::findPasswordClicked() {
  backgroundClick();
  auto sheet =
      std::make_shared<ui::ActionSheet>("请选择帐号的注册方式以找回密码", this, "取消", "",
                                        std::vector<std::string>{"电子邮件", "手机号码", "联系我们"});
  sheet->setTag(2000);
  if (auto* window = ui::Application::shared().keyWindow()) sheet->showInView(*window);
}

void LoginViewController::present(const std::string& name) {
  // Screens are looked up by class name at run time, so a misspelt or unregistered name is not
  // caught by the compiler.
  auto screen = base::ClassRegistry::createAs<ui::ViewController>(name);
  if (!screen) return;  // a screen that is not built opens nothing
  // The web registration reports back to this screen, which then dismisses it; the other screens
  // get no delegate here.
  if (auto* web = dynamic_cast<RegisterWebViewController*>(screen.get())) web->setDelegate(this);
  presentViewController(screen, true);
}

void LoginViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  // Rows count from the first ordinary button: if that has index 1, index 3 is row 2.
  int row = index - sheet.firstOtherButtonIndex();
  if (sheet.tag() == 1000) {
    // The row is tested first, so the alert of canSendSMS() appears for this choice alone.
    if (row == 0 && canSendSMS()) present("RegisterSendSmsController");
    if (row == 1) present("RegisterWebViewController");
  } else if (sheet.tag() == 2000) {
    if (row == 0) present("ResetPasswordByEmail");
    if (row == 1 && canSendSMS()) present("ResetPasswordBySMS");
    if (row == 2) present("ResetPasswordByOthers");
  }
}

void LoginViewController::registerWebViewControllerRegisterSucc(RegisterWebViewController&,
                                                                const base::DictionaryRef& info) {
  if (info) {
    // The field must be filled before saveLastEmail(), which writes the field's text and takes no
    // argument.
    inputAccount_->setText(info->get("account").isString() ? std::string(info->get("account").stringValue())
                                                           : std::string());
    saveLastEmail();
    auto& configs = ZAConfigs::sharedInstance();
    // Values that are missing or not strings become empty text. Note the key "uid" below, where a
    // sign-in answer has "user_id".
    auto text = [&](const char* key) {
      return info->get(key).isString() ? std::string(info->get(key).stringValue()) : std::string();
    };
    if (configs.setupOAuthSuccesWithToken(text("oauth_token"), text("oauth_token_secret"), text("uid"))) {
      if (auto me = configs.myUserInfo()) {
        // A fresh registration is marked half-made whatever info says, and the mark is written to
        // disk at once.
        me->setIsSemiAccount(true);
        me->sychronizeToDisk();
      }
      // Under the registration screen, so that its dismissal uncovers it.
      if (auto nav = loginNavigation()) {
        if (auto complement =
                base::ClassRegistry::createAs<ui::ViewController>("ComplementInfoViewController"))
          nav->pushViewController(complement, false);
      }
    }
  }
  // Takes down the registration screen; this screen follows 0.35 seconds later without animation,
  // which uncovers the form pushed above.
  dismissViewController(true);
  // Profile completion sits on the login navigation under this screen.
  if (info && ZAConfigs::sharedInstance().uid())
    base::RunLoop::main().callLater(this, 0.35, [this, weak = weak_from_this()] {
      // The lock keeps the screen alive while it is being dismissed; the captured this is used
      // only after the lock succeeds.
      auto self = weak.lock();
      if (!self) return;
      if (auto* from = presentingViewController()) from->dismissViewController(false);
    });
}

void LoginViewController::registerWebViewControllerCancel(RegisterWebViewController&) {
  dismissViewController(true);
}

// --- Profile completion ---

std::shared_ptr<ui::NavigationController> LoginViewController::loginNavigation() {
  // The navigation is reached through the presenting screen because this one is presented over it,
  // not pushed on it. The result is null when either link is missing, and callers check for that.
  if (auto* from = presentingViewController())
    if (auto* nav = from->navigationController())
      return std::static_pointer_cast<ui::NavigationController>(nav->shared_from_this());
  return nullptr;
}

void LoginViewController::openComplement(bool animated) {
  auto nav = loginNavigation();
  auto complement = base::ClassRegistry::createAs<ui::ViewController>("ComplementInfoViewController");
  // Both are obtained before anything is dismissed, so if one is missing the login screen stays
  // up. The local nav also remains valid after this screen has gone.
  if (!nav || !complement) return;
  // The navigation lies under this screen: uncover it, then show the form.
  if (auto* from = presentingViewController()) from->dismissViewController(false);
  nav->pushViewController(complement, animated);
}

// Where code -100 leads, from a plain login as well as from a captcha retry.
void LoginViewController::gotoCoplementInfoController() { openComplement(true); }

void LoginViewController::presentComplementViewController() { openComplement(false); }
