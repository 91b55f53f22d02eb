#pragma once

// The account login screen: account and password fields, the login button in its
// own bar, the ways to registration and password reset, the two options of a new
// version's first login, and the captcha dialogue when the server asks for one.
// It signs in through its own LoginRequest and decides what each result means to
// the user.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/LoginRequest.h"
#include "account/RegisterWebViewController.h"
#include "account/ZACaptchaViewController.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class ZATitleBarAlertView;
namespace ui {
class Button;
class Label;
class ProgressHUD;
}  // namespace ui

class LoginViewController : public ui::ViewController,
                            public LoginRequestDelegate,
                            public ZACaptchaViewControllerDelegate,
                            public RegisterWebViewDelegate,
                            public ui::ActionSheetDelegate,
                            public ui::TextFieldDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  // The official account that new users may follow with one tap.
  static constexpr std::int64_t kOfficialAccountUid = 10000;
  static constexpr const char* kLastLoginFile = "last_login_email.string";

  LoginViewController();
  ~LoginViewController() override;

  // --- Actions ---
  void loginClicked();
  void registerClicked();
  void findPasswordClicked();
  void backgroundClick();
  void backButtonPressed();
  void followZEButtonPressed();
  void sendUpdateButtonPressed();

  // --- The last account ---
  std::string loadLastEmail() const;
  void saveLastEmail();
  void clearEmailData();
  void updateUIState();
  bool canSendSMS();

  // Puts profile completion on the login navigation (animated or not).
  void gotoCoplementInfoController();
  void presentComplementViewController();

  // --- Delegates ---
  void requestOver(int code, int ope, const base::DictionaryRef& params) override;
  bool captchaViewControllerShouldValidateCode(ZACaptchaViewController&, const std::string& code,
                                               const std::string& rcode) override;
  void captchaViewControllerWillDisAppear(ZACaptchaViewController&) override;
  void registerWebViewControllerRegisterSucc(RegisterWebViewController&,
                                             const base::DictionaryRef& userInfo) override;
  void registerWebViewControllerCancel(RegisterWebViewController&) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void textFieldDidBeginEditing(ui::TextField&) override;
  void textFieldDidEndEditing(ui::TextField&) override;
  bool textFieldShouldReturn(ui::TextField&) override;
  // The clear buttons of the two fields.
  void textFieldCleared(ui::TextField& field);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // --- For tests and the screen walk ---
  ui::TextField& inputAccount() { return *inputAccount_; }
  ui::TextField& inputPassword() { return *inputPassword_; }
  ui::Button& loginButton() { return *loginButton_; }
  ui::Button& sendUpdateBtn() { return *sendUpdateBtn_; }
  ui::Button& followZEBtn() { return *followZEBtn_; }
  ZATitleBarAlertView& errorStrip() { return *errorStrip_; }
  LoginRequest& loginOAuth() { return *loginOAuth_; }
  bool isSendingLoginRequest() const { return isSendingLoginRequest_; }
  const std::shared_ptr<ZACaptchaViewController>& captchaViewController() const {
    return captchaViewController_;
  }
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }

 private:
  void setErrStr(const std::string& text);
  void hideLoading();
  void animationOut();
  void loginSucceeded();
  void dismissCaptcha(bool animated);
  void sendNewVersionExpFeed();
  // The error text for a result, telling a failed transport from the server's own
  // "wrong account or password".
  std::string messageFor(int code) const;
  std::shared_ptr<ui::NavigationController> loginNavigation();
  void openComplement(bool animated);
  void present(const std::string& name);

  std::shared_ptr<LoginRequest> loginOAuth_;
  std::shared_ptr<ui::TextField> inputAccount_, inputPassword_;
  std::shared_ptr<ui::Button> loginButton_, registerBtn_, forgetPasswordBtn_, followZEBtn_, sendUpdateBtn_;
  std::shared_ptr<ui::Label> followLabel_, sendUpdateLabel_;
  std::shared_ptr<ZATitleBarAlertView> errorStrip_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  std::shared_ptr<ZACaptchaViewController> captchaViewController_;
  bool isSendingLoginRequest_ = false;
  std::string accountCopy_;
  bool accountChanged_ = false;
  base::ScopedObservation loginDelegation_, captchaDelegation_;
  std::vector<base::ScopedObservation> fieldDelegations_;
};
