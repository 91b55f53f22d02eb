/*
 * Builds a modal screen with one button that dials the customer hotline, greyed out outside
 * service hours. viewDidLoad lays out the note, the button and the title bar, and asks
 * isServiceTime once whether the button may be pressed. A tap goes to actionCallService, which
 * loads a telephone link in an invisible web view, and the bar's cancel button dismisses the
 * screen.
 */
#include "account/ResetPasswordByOthers.h"

#include "account/AccountViews.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

TAVELO_REGISTER_CLASS(ResetPasswordByOthers);

using namespace account_views;

bool ResetPasswordByOthers::isServiceTime(const base::Date& now) {
  // Read in Beijing time directly: changing the process-wide zone, even for a
  // moment, would shift every date another thread formats meanwhile.
  static const auto beijing = base::TimeZone::byId("Asia/Shanghai");
  // Without zone data for Shanghai the hour is read in UTC and moved by 8, Beijing's offset: 20:00
  // UTC gives 28 % 24 = 4.
  int hour = now.components(beijing.value_or(base::TimeZone::utc())).hour;
  if (!beijing) hour = (hour + 8) % 24;
  // Only the hour is compared, so 17:59 is still open and 18:00 is closed.
  return hour >= 10 && hour <= 17;
}

std::string ResetPasswordByOthers::hotlineTitle() {
  std::string digits = kHotline;
  // Groups of three, three and the rest; a number of fewer than six digits would make substr
  // throw.
  return digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6);
}

void ResetPasswordByOthers::viewDidLoad() {
  auto v = view();
  const double width = v->bounds().width();
  v->setBackgroundColor(gfx::Color::hex(0xF2EFEA));
  tileBackground(*v);
  auto note = std::make_shared<ui::Label>(gfx::Rect(20, kBarHeight + 20, width - 40, 44));
  note->setBackgroundColor(gfx::Color::clear());
  note->setNumberOfLines(2);
  note->setFont(gfx::Font::systemFont(14));
  note->setTextColor(gfx::Color::hex(0x555555));
  note->setText("客服时间：每天 10:00 - 18:00（北京时间）");
  v->addSubview(note);
  btnCallService_ =
      std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(20, kBarHeight + 76, width - 40, 40));
  btnCallService_->setTitle(hotlineTitle());
  // Both titles are set up front, so setEnabled alone decides which one shows.
  btnCallService_->setTitle("服务时间已过，请稍后再回来", ui::kStateDisabled);
  btnCallService_->setTitleColor(gfx::Color::white());
  btnCallService_->setTitleColor(gfx::Color::hex(0x888888), ui::kStateDisabled);
  btnCallService_->setFont(gfx::Font::boldSystemFont(17));
  if (isServiceTime(base::Date(base::Clock::wallSeconds()))) {
    btnCallService_->setEnabled(true);
    btnCallService_->setBackgroundImage(stretchable("guide_btn_red@2x.png", 18, 18));
    btnCallService_->setBackgroundImage(stretchable("guide_btn_red_pressed@2x.png", 18, 18),
                                        ui::kStateHighlighted);
  } else {
    btnCallService_->setEnabled(false);
  }
  btnCallService_->addTarget(
      this, [this](ui::Control&) { actionCallService(); }, ui::kTouchUpInside);
  v->addSubview(btnCallService_);
  v->addSubview(redBar(width, titleLabel("联系我们"),
                       imageBarButton("global_btn_cancel@2x.png", [this] { cancel(); }), nullptr));
}

void ResetPasswordByOthers::viewWillAppear(bool) { shiftUnderStatusBar(*view()); }

void ResetPasswordByOthers::actionCallService() {
  // The system offers the call for a telephone link; a device without a phone
  // refuses it.
  if (!callWebView_) callWebView_ = std::make_shared<ui::WebView>(gfx::Rect(0, 0, 0, 0));
  // The web view has no size and joins no parent; the member keeps it alive after this call and
  // lets the next tap reuse it.
  callWebView_->loadRequest({std::string("tel://") + kHotline, 30});
}

void ResetPasswordByOthers::cancel() { dismissViewController(true); }
