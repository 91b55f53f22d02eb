#pragma once

// The root of the login navigation while nobody is signed in: a slideshow of four
// pages changing every 5 s, the login button (the account login screen) and the
// QQ and Weibo buttons, which sign in through those services' kits and then log
// into the service with the token they hand back.

#include <memory>
#include <string>
#include <vector>

#include "account/LoginRequest.h"
#include "frame/ZA3ViewController.h"
#include "frame/ZELoginWelcome.h"
#include "platform/base/ScopedObservation.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/Animation.h"

class LoginViewController;
class ZALoginWelcomeAnimationUnitView;
namespace ui {
class Button;
class ProgressHUD;
}  // namespace ui

class LoginWelcomeViewController : public ZA3ViewController,
                                   public ZELoginWelcome,
                                   public LoginRequestDelegate,
                                   public services::OutsideKit::Listener,
                                   public ui::AnimationDelegate {
 public:
  static constexpr double kSlideSeconds = 5.0;
  static constexpr int kPageCount = 4;
  static const std::vector<std::string>& qqPermissions();

  LoginWelcomeViewController();
  ~LoginWelcomeViewController() override;

  // Turns to the next page now and again after the slide time; the later turns draw
  // only while the screen is on a window.
  void startAnimation();
  void loginButtonPressed();
  void qqButtonPressed();
  void weiboButtonPressed();

  void presentComplementViewController() override;
  void gotoCoplementInfoController();
  std::shared_ptr<ui::ViewController> loginViewController() const override;

  void requestOver(int code, int ope, const base::DictionaryRef& params) override;
  void kitDidLogIn(services::OutsideKit& kit) override;
  void kitDidNotLogIn(services::OutsideKit& kit, services::OutsideKit::Failure failure) override;
  void kitDidLogOut(services::OutsideKit& kit) override;
  void animationDidStop(const std::string& name, bool finished, const std::any& context) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // --- For tests and the screen walk ---
  int currentAnimationIndex() const { return currentAnimationIndex_; }
  const std::vector<std::string>& bgImageNames() const { return bgImgArray_; }
  ZALoginWelcomeAnimationUnitView& loginAnimationView() { return *loginAnimationView_; }
  ui::Button& loginButton() { return *loginButton_; }
  ui::Button& qqButton() { return *qqButton_; }
  ui::Button& weiboButton() { return *weiboButton_; }
  LoginRequest& loginRequest() { return *loginRequest_; }
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }

 private:
  void showPage(int index, bool next);
  void scheduleNextPage();
  void showLoading();
  void hideLoading();
  void animationOut();
  void pushComplement(bool animated);
  std::shared_ptr<services::OutsideKit::Listener> listenerRef();

  std::shared_ptr<LoginRequest> loginRequest_;
  base::ScopedObservation loginDelegation_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  std::vector<std::string> bgImgArray_, picImgArray_, txtImgArray_;
  int currentAnimationIndex_ = 0;
  std::shared_ptr<LoginViewController> loginViewController_;
  std::shared_ptr<ZALoginWelcomeAnimationUnitView> loginAnimationView_;
  std::shared_ptr<ui::Button> loginButton_, qqButton_, weiboButton_;
};
