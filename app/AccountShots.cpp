/*
 * Photographs the account screens of a signed-out app and performs the sign-in by operating the
 * same controls. A step's first function brings its screen up and tells whether to shoot or skip;
 * its second, where given, puts the screens back for the next step. The login, captcha and
 * registration steps share one login screen through openLogin, which reuses it while it is
 * presented and otherwise opens it from the welcome screen. The profile steps depend on their
 * order: the first pushes the form, the pickers find it on top, and the last one pops it.
 */
#include "app/AccountShots.h"

#include <cstdio>

#include "account/ComplementInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/LoginWelcomeViewController.h"
#include "account/RegisterWebViewController.h"
#include "account/ZACaptchaViewController.h"
#include "app/ZAMotionWindow.h"
#include "app/ZEAppDelegate.h"
#include "core/ZAConfigs.h"
#include "frame/ZATitleBarAlertView.h"
#include "platform/base/Clock.h"
#include "platform/base/ManualClock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace {

LoginWelcomeViewController* welcome(ShotsWalk& w) {
  // Null when the shell's welcome screen is missing or of another type, so callers test it. The
  // pointer owns nothing and is meant for use within one step.
  return dynamic_cast<LoginWelcomeViewController*>(w.shell().loginWelcome().get());
}

// The login screen, opened with the welcome screen's button when it is not up.
std::shared_ptr<LoginViewController> openLogin(ShotsWalk& w) {
  auto* screen = welcome(w);
  if (!screen) return nullptr;
  auto login = std::dynamic_pointer_cast<LoginViewController>(screen->loginViewController());
  // An existing controller is not enough: one that was dismissed may still be returned here, so it
  // counts as open only when loaded and presented.
  if (!login || !login->isViewLoaded() || !login->presentingViewController()) {
    if (!w.shell().window()->tapView(screen->loginButton())) return nullptr;
    w.settle();
    // Fetched again, since before the tap there may have been no controller at all.
    login = std::dynamic_pointer_cast<LoginViewController>(screen->loginViewController());
  }
  return login && login->presentingViewController() ? login : nullptr;
}

// Taps a field and types into it as the keyboard does.
void type(ShotsWalk& w, ui::TextField& field, const std::string& text) {
  w.shell().window()->tapView(field);
  field.becomeFirstResponder();
  // Clears what an earlier step left, as insertText adds to the text: with "ab" in the field,
  // typing "cd" would otherwise give "abcd". An empty text thus just empties the field.
  field.setText("");
  field.insertText(text);
}

}  // namespace

bool signInThroughLoginScreen(ShotsWalk& w, const std::string& account, const std::string& password) {
  auto login = openLogin(w);
  if (!login) {
    std::fprintf(stderr, "tavelo: shots: the login screen did not open\n");
    return false;
  }
  type(w, login->inputAccount(), account);
  type(w, login->inputPassword(), password);
  w.shell().window()->tapView(login->loginButton());
  // The result of the wait is not used: whether the request ended, ran past the limit or never
  // started, logined() below decides.
  ShotsWalk::waitUntil([&] { return !login->isSendingLoginRequest(); }, 60);
  w.settle();
  if (!ZAConfigs::sharedInstance().logined()) {
    std::fprintf(stderr, "tavelo: shots: the sign-in as %s failed: %s\n", account.c_str(),
                 login->errorStrip().errStr().c_str());
    return false;
  }
  return true;
}

std::vector<ShotStep> accountShotSteps() {
  std::vector<ShotStep> steps;
  // Has no closing function, so the login screen stays up for the steps after it.
  steps.push_back({"login", ShotStep::kSignedOut, [](ShotsWalk& w) {
                     return openLogin(w) ? ShotStep::kShoot
                                         : w.skip("login", "the login screen did not open");
                   }});
  // The error strip over the fields, after a login without an account.
  steps.push_back({"login-error", ShotStep::kSignedOut,
                   [](ShotsWalk& w) {
                     auto login = openLogin(w);
                     if (!login) return w.skip("login-error", "the login screen did not open");
                     // Empties the account field, so the button meets a missing account whatever
                     // was typed before.
                     type(w, login->inputAccount(), "");
                     w.shell().window()->tapView(login->loginButton());
                     w.settle();  // the strip has slid in
                     return login->errorStrip().isShowed() ? ShotStep::kShoot
                                                           : w.skip("login-error", "no error strip showed");
                   },
                   [](ShotsWalk& w) {
                     // The strip belongs to the shared login screen and would otherwise still be
                     // there in later pictures.
                     if (auto login = openLogin(w)) login->errorStrip().hideError();
                     w.settle();
                   }});
  // The captcha dialogue of its own challenge, with the picture from the web host.
  steps.push_back({"captcha", ShotStep::kSignedOut,
                   [](ShotsWalk& w) {
                     auto login = openLogin(w);
                     if (!login) return w.skip("captcha", "the login screen did not open");
                     auto captcha = ZACaptchaViewController::presentFromController(*login, "", "", nullptr);
                     w.settle();
                     // A picture that does not come in time does not skip the step; the dialogue
                     // is then shot without it.
                     ShotsWalk::waitUntil([&] { return !captcha->captchaImageView().image().isNull(); }, 5);
                     return ShotStep::kShoot;
                   },
                   [](ShotsWalk& w) {
                     if (auto login = openLogin(w)) login->dismissViewController(false);
                   }});
  steps.push_back({"register", ShotStep::kSignedOut,
                   [](ShotsWalk& w) {
                     auto login = openLogin(w);
                     if (!login) return w.skip("register", "the login screen did not open");
                     auto page = std::make_shared<RegisterWebViewController>();
                     login->presentViewController(page, false);
                     // Its page loaded and drawn; a page that did not load is closed
                     // again below, as after its picture.
                     ShotsWalk::waitUntil([&] { return page->webView() != nullptr; });
                     auto* web = page->webView();
                     // The null test comes first because the wait can end without a web view. The
                     // title tells the registration page from another page that loaded in its
                     // place.
                     if (!web || !ShotsWalk::webPageShown(*web) || web->title() != "注册桔瓦网")
                       return w.skip("register", "the register page did not load");
                     w.settle();
                     return ShotStep::kShoot;
                   },
                   [](ShotsWalk& w) {
                     auto login = openLogin(w);
                     // Dismisses only when something is presented over the login screen, as the
                     // step may have been skipped before its page went up.
                     if (login && login->presentedViewController()) login->dismissViewController(false);
                   }});
  // Profile completion as a half-made account sees it, on the login navigation.
  steps.push_back({"profile-completion", ShotStep::kSignedOut,
                   [](ShotsWalk& w) {
                     auto nav = w.shell().loginNavigation();
                     // The login screen is presented over the welcome screen and would cover the
                     // form pushed below, so it goes first.
                     if (auto* screen = welcome(w))
                       if (auto login = screen->loginViewController();
                           login && login->presentingViewController())
                         screen->dismissViewController(false);
                     auto form = std::make_shared<ComplementInfoViewController>();
                     nav->pushViewController(form, false);
                     w.settle();
                     form->maleBtnClicked();
                     form->completeBirthdayPicker(1990, 3, 7);
                     w.settle();
                     return ShotStep::kShoot;
                   },
                   nullptr});
  // Its two pickers, each opened by a tap on its field.
  auto picker = [](bool birthday) {
    // Captures the flag by value, because the step runs long after picker() has returned.
    return [birthday](ShotsWalk& w) {
      // Relies on the form that the profile-completion step left on top; with another screen there
      // the step is skipped without a message.
      auto form = std::dynamic_pointer_cast<ComplementInfoViewController>(
          w.shell().loginNavigation()->topViewController());
      if (!form) return ShotStep::kSkip;
      // Puts the question to the form directly, as its text field would before editing, so no
      // touch has to land on the field.
      form->textFieldShouldBeginEditing(birthday ? form->birthdayInputField() : form->residentInputField());
      if (!birthday) form->residentPicker().pickRow(2, 0);
      w.settle();
      return ShotStep::kShoot;
    };
  };
  // Nothing is closed after it: the place picker's step needs the same form.
  steps.push_back({"profile-birthday-picker", ShotStep::kSignedOut, picker(true), nullptr});
  steps.push_back({"profile-place-picker", ShotStep::kSignedOut, picker(false), [](ShotsWalk& w) {
                     // Pops until one controller is left: a stack of two is popped once, and a
                     // stack of one is not touched.
                     auto nav = w.shell().loginNavigation();
                     while (nav->viewControllers().size() > 1) nav->popViewController(false);
                   }});
  return steps;
}
