/*
 * Lets the user ask for a new password by email. The address is trimmed and checked, then sent as
 * a ZAResetPwdToEmailData task through the engine. Success shows a short notice and closes the
 * screen, while failure posts a tip and leaves it open. The controller observes that kind of data
 * from appearing until disappearing.
 */
#include "account/ResetPasswordByEmail.h"

#include "account/AccountViews.h"
#include "account/ZAResetPwdToEmailData.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZAPulledTips.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Regex.h"
#include "platform/base/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"

TAVELO_REGISTER_CLASS(ResetPasswordByEmail);

namespace {
using namespace account_views;

}  // namespace

// The part after the last dot must be two to six letters, so "co" passes while "c" and "c0m" fail.
// The pattern is compiled on the first call and kept; if it could not be compiled, every text
// would be refused.
bool ResetPasswordByEmail::isEmailAddress(const std::string& text) {
  // Matched whole: a text that merely holds an address somewhere is not one.
  static const auto pattern =
      base::Regex::compile("([a-zA-Z0-9%_.+\\-]+)@([a-zA-Z0-9.\\-]+?\\.[a-zA-Z]{2,6})");
  return pattern && pattern->matches(text);
}

void ResetPasswordByEmail::viewDidLoad() {
  auto v = view();
  const double width = v->bounds().width();
  v->setBackgroundColor(gfx::Color::hex(0xF2EFEA));
  tileBackground(*v);
  auto bg = std::make_shared<ui::ImageView>(gfx::Rect(10, kBarHeight + 20, width - 20, 44));
  bg->setImage(stretchable("global_input_bg@2x.png", 10, 20));
  v->addSubview(bg);
  emailAddressTextField_ = std::make_shared<ui::TextField>(gfx::Rect(20, kBarHeight + 22, width - 40, 40));
  emailAddressTextField_->setPlaceholder("请输入注册时的电子邮箱");
  emailAddressTextField_->setReturnKeyType(ui::ReturnKeyType::Send);
  emailAddressTextField_->setDelegate(this);
  v->addSubview(emailAddressTextField_);
  btnOK_ =
      std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(10, kBarHeight + 80, width - 20, 40));
  btnOK_->setBackgroundImage(stretchable("guide_btn_red@2x.png", 18, 0));
  btnOK_->setBackgroundImage(stretchable("guide_btn_red_pressed@2x.png", 18, 0), ui::kStateHighlighted);
  btnOK_->setTitle("发送新密码");
  btnOK_->setTitleColor(gfx::Color::white());
  btnOK_->setTitleColor(gfx::Color::rgba(1, 1, 1, 0.5), ui::kStateDisabled);
  btnOK_->setFont(gfx::Font::boldSystemFont(17));
  // The field starts empty, so there is nothing to send yet; shouldChangeCharacters switches the
  // button on with the first character.
  btnOK_->setEnabled(false);
  btnOK_->addTarget(
      this, [this](ui::Control&) { actionOK(); }, ui::kTouchUpInside);
  v->addSubview(btnOK_);
  v->addSubview(redBar(width, titleLabel("电子邮件"),
                       imageBarButton("global_btn_cancel@2x.png", [this] { cancel(); }), nullptr));
}

void ResetPasswordByEmail::viewWillAppear(bool) {
  emailAddressTextField_->becomeFirstResponder();
  // The name must match the one actionOK gives its task. viewWillDisappear undoes this
  // registration, so the two stay paired however often the screen is shown.
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), "ZAResetPwdToEmailData");
  shiftUnderStatusBar(*view());
}

void ResetPasswordByEmail::viewWillDisappear(bool) {
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

void ResetPasswordByEmail::postTip(const std::string& text, float delay) {
  lastTip_ = text;
  ZAPulledTips::sharedInstance()->postMessage(text, 1, delay);
}

bool ResetPasswordByEmail::shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                  const std::string& replacement) {
  // The field still holds the old text at this point, so the edit is applied to a copy to learn
  // the outcome. Deleting the single character of "a" leaves the copy empty and disables the
  // button. Spaces alone enable it, but actionOK trims them and refuses the result.
  std::string after = field.text();
  ui::replaceTextRange(after, range, replacement);
  btnOK_->setEnabled(!after.empty());
  return true;
}

bool ResetPasswordByEmail::textFieldShouldReturn(ui::TextField&) {
  // The keyboard's send key doesn't depend on the button being enabled, so actionOK has to cope
  // with an empty field; its address check does that.
  actionOK();
  return true;
}

void ResetPasswordByEmail::actionOK() {
  emailAddressTextField_->resignFirstResponder();
  // The trimmed copy is what gets checked and sent, so a stray space around the address does no
  // harm; the field itself keeps the text as typed.
  std::string email = base::trimmed(emailAddressTextField_->text());
  if (!isEmailAddress(email)) {
    postTip("请正确输入邮箱");
    return;
  }
  // Asked after the address check, so a mistyped address gets its own tip even without a network.
  // When this returns true, no task is created.
  if (ZAUtils_Common::sharedInstance().promptedNetworkError()) return;
  auto task = ZETask::createWithSender(shared_from_this(), "ZAResetPwdToEmailData", 0, 0);
  task->argDict()->set(ZAResetPwdToEmailData::kEmail, email);
  task->addToEngine();
}

void ResetPasswordByEmail::requestSuccessForTask(const std::shared_ptr<ZETask>&) {
  auto hud = ZALumapaneHelper::buildSuccessHUB("重设密码成功");
  // Shown in the key window and not in this view, because the view is dismissed right below while
  // the notice is meant to stay for 2 seconds.
  hud->showInKeyWindow();
  hud->hide(true, 2.0);
  dismissViewController(true);
}

void ResetPasswordByEmail::requestFailedForTask(const std::shared_ptr<ZETask>&, const base::Error&) {
  // The screen is not dismissed and the field is not cleared, so the user can send the same
  // address again.
  postTip("网络错误", 1.0);
}

void ResetPasswordByEmail::cancel() { dismissViewController(true); }
