/*
 * Runs one captcha challenge from picture to verdict. The presenter supplies the picture address,
 * the challenge id and a delegate; each appearance of the screen loads the picture. Confirming
 * hands the trimmed text and the id to the delegate, and a loading panel stays up until
 * validatingSuccess brings the result. A wrong code loads the picture again and empties the field.
 * Cancelling tells the delegate first and then dismisses the screen.
 */
#include "account/ZACaptchaViewController.h"

#include <cstdio>
#include <random>

#include "account/AccountViews.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZAPulledTips.h"
#include "platform/base/Clock.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Strings.h"
#include "platform/base/UrlCoding.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"

namespace {
// One flag for the whole process, true from viewWillAppear to viewWillDisappear.
bool gPresented = false;

}  // namespace

std::shared_ptr<ZACaptchaViewController> ZACaptchaViewController::presentFromController(
    ui::ViewController& from, const std::string& captchaImgUrl, const std::string& rcode,
    ZACaptchaViewControllerDelegate* delegate) {
  auto screen = std::make_shared<ZACaptchaViewController>();
  // The values must be in place before presenting, since viewWillAppear loads the picture from
  // imgUrl_ and an empty address replaces rcode_ as well.
  screen->imgUrl_ = captchaImgUrl;
  screen->rcode_ = rcode;
  // A plain pointer that is not owned: the delegate must outlive the screen or be cleared with
  // setDelegate(nullptr).
  screen->delegate_ = delegate;
  from.presentViewController(screen, true);
  return screen;
}

bool ZACaptchaViewController::captchaViewControllerIsPresented() { return gPresented; }

ZACaptchaViewController::~ZACaptchaViewController() {
  if (imageRequest_) imageRequest_->cancel();
  // The loading panel is shown in the key window, not in this screen's view, so it has to be
  // hidden explicitly.
  hideLoading();
}

std::string ZACaptchaViewController::generateCaptchaImageUrlForRcode(const std::string& rcode) {
  // Encoding keeps characters such as "&" in the id from ending the key parameter early.
  return ZAConfigs::sharedInstance().webHostStr() +
         "/interface/getcaptcha.php?key=" + base::percentEncodeRfc3986(rcode) + "&keytype=reg";
}

void ZACaptchaViewController::viewDidLoad() {
  using namespace account_views;
  auto v = view();
  v->setBackgroundColor(gfx::Color::hex(0xF2EFEA));
  tileBackground(*v);
  auto left = imageBarButton("global_btn_cancel@2x.png", [this] { onLeftNavigationButtonClick(); });
  auto right = imageBarButton("global_btn_determine@2x.png", [this] { onCompleteInput(); });
  auto title = titleLabel("请输入验证码", 140);
  v->addSubview(redBar(v->bounds().width(), title, left, right));

  auto pictureBg = std::make_shared<ui::ImageView>(gfx::Rect(20, 70, 180, 56));
  pictureBg->setImage(stretchable("global_input_bg@2x.png", 7, 0));
  v->addSubview(pictureBg);
  captchaImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(26, 74, 168, 48));
  captchaImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  v->addSubview(captchaImageView_);
  refreshImgBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(210, 70, 90, 56));
  refreshImgBtn_->setTitle("换一张");
  refreshImgBtn_->setTitleColor(gfx::Color::hex(0x397CBF));
  refreshImgBtn_->setFont(gfx::Font::systemFont(15));
  refreshImgBtn_->addTarget(
      this, [this](ui::Control&) { refreshCaptchaImgClicked(); }, ui::kTouchUpInside);
  v->addSubview(refreshImgBtn_);

  auto inputBg = std::make_shared<ui::ImageView>(gfx::Rect(20, 140, 280, 44));
  inputBg->setImage(stretchable("global_input_bg@2x.png", 7, 0));
  v->addSubview(inputBg);
  inputView_ = std::make_shared<ui::TextField>(gfx::Rect(30, 140, 260, 44));
  inputView_->setPlaceholder("请输入图中的字符");
  inputView_->setReturnKeyType(ui::ReturnKeyType::Done);
  inputView_->setDelegate(this);
  v->addSubview(inputView_);
}

void ZACaptchaViewController::viewWillAppear(bool) {
  gPresented = true;
  fetchCaptchaImage();
}

void ZACaptchaViewController::viewWillDisappear(bool) {
  // Cleared before the delegate is told, so a delegate that asks captchaViewControllerIsPresented
  // in its callback gets false.
  gPresented = false;
  hideLoading();
  if (delegate_) delegate_->captchaViewControllerWillDisAppear(*this);
}

void ZACaptchaViewController::fetchCaptchaImage() {
  if (imgUrl_.empty()) {
    // No challenge given: make one of our own.
    static std::mt19937 random{std::random_device{}()};
    char id[64];
    // Masking to 31 bits keeps the number positive in a 32-bit long. An id looks like
    // "1804289383_1700000000.250000".
    std::snprintf(id, sizeof id, "%ld_%f", static_cast<long>(random() & 0x7fffffff),
                  base::Clock::wallSeconds());
    rcode_ = id;
    // The address is kept, so later refreshes ask for the same one and rcode_ still belongs to the
    // picture shown.
    imgUrl_ = generateCaptchaImageUrlForRcode(rcode_);
  }
  // Drops a load still under way, so that an older picture does not compete with the new one.
  if (imageRequest_) imageRequest_->cancel();
  imageRequest_ = base::HttpRequest::requestWithURL(imgUrl_);
  // A captcha is a small picture.
  imageRequest_->setMaxResponseBytes(1 << 20);
  imageRequest_->setTotalTimeOutSeconds(60);
  // A weak reference lets the screen be destroyed while the request is running; the completion
  // block then returns at once.
  std::weak_ptr<ZACaptchaViewController> weak = base::sharedFrom<ZACaptchaViewController>(this);
  imageRequest_->setCompletionBlock([weak](const std::shared_ptr<base::HttpRequest>& request) {
    auto self = weak.lock();
    if (!self) return;
    const std::string& bytes = request->responseData();
    auto picture =
        gfx::Image::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!picture || !self->captchaImageView_) return;  // no picture: the old one stays
    self->captchaImageView_->setImage(*picture);
    // The field takes the focus only once there is a picture to read.
    self->inputView_->becomeFirstResponder();
  });
  imageRequest_->startAsynchronous();
}

void ZACaptchaViewController::refreshCaptchaImgClicked() {
  ZALogService::sharedInstance().recordCaptcha(std::string("refresh"));
  fetchCaptchaImage();
  // The typed text belonged to the previous picture.
  inputView_->setText("");
}

void ZACaptchaViewController::onCompleteInput() {
  inputView_->resignFirstResponder();
  // Input of nothing but spaces becomes empty here and is refused below without asking the
  // delegate.
  std::string code = base::trimmed(inputView_->text());
  if (code.empty()) {
    ZAPulledTips::sharedInstance()->postMessage("请输入验证码", 1);
    return;
  }
  // The panel appears only when the delegate says the request was sent. The delegate must call
  // validatingSuccess after returning, not from inside this call, because the panel to hide does
  // not exist until then.
  if (delegate_ && delegate_->captchaViewControllerShouldValidateCode(*this, code, rcode_)) {
    hideLoading();
    loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在提交");
    loadingView_->showInKeyWindow();
  }
}

void ZACaptchaViewController::hideLoading() {
  // Several paths end here (result, disappearance, destruction), so a second call must do nothing.
  if (!loadingView_) return;
  loadingView_->hide(false);
  loadingView_.reset();
}

void ZACaptchaViewController::validatingSuccess(bool success) {
  hideLoading();
  if (success) {
    ZALogService::sharedInstance().recordCaptcha(std::string("true"));
    // Success leaves the screen open; dismissing it is up to the caller.
    return;
  }
  ZAPulledTips::sharedInstance()->postMessage("验证码输入错误，请重新输入", 1);
  ZALogService::sharedInstance().recordCaptcha(std::string("fail"));
  fetchCaptchaImage();
  inputView_->setText("");
}

bool ZACaptchaViewController::backOrCancel() {
  // When backOrCancelInView does not take the step, it counts as pressing cancel. The event is
  // reported as handled in both cases.
  if (!backOrCancelInView()) onLeftNavigationButtonClick();
  return true;
}

void ZACaptchaViewController::onLeftNavigationButtonClick() {
  // Told before the dismissal starts, so the delegate hears of the cancel ahead of the
  // disappearance.
  if (delegate_) delegate_->captchaViewControllerWillDidCancel(*this);
  ZALogService::sharedInstance().recordCaptcha(std::string("cancel"));
  dismissViewController(true);
}

bool ZACaptchaViewController::shouldChangeCharacters(ui::TextField&, ui::TextRange, const std::string&) {
  ZAPulledTips::sharedInstance()->nextMessage();
  return true;
}

bool ZACaptchaViewController::textFieldShouldReturn(ui::TextField&) {
  onCompleteInput();
  return true;
}
