#pragma once

// The modal screen of a captcha challenge: shows the picture, takes the typed
// characters and hands them, with the challenge id, back to the screen that
// presented it, which resends the refused request and says how the retry went.

#include <memory>
#include <string>

#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace base {
class HttpRequest;
}
namespace ui {
class Button;
class ImageView;
class ProgressHUD;
}  // namespace ui
class ZACaptchaViewController;
class ZETask;

class ZACaptchaViewControllerDelegate {
 public:
  virtual ~ZACaptchaViewControllerDelegate() = default;
  // Resend the refused request with these two values; true when it was sent.
  virtual bool captchaViewControllerShouldValidateCode(ZACaptchaViewController&, const std::string& code,
                                                       const std::string& rcode) = 0;
  virtual void captchaViewControllerWillDidCancel(ZACaptchaViewController&) {}
  virtual void captchaViewControllerWillDisAppear(ZACaptchaViewController&) {}
};

class ZACaptchaViewController : public ui::ViewController, public ui::TextFieldDelegate {
 public:
  // Escape and the mouse's back button: as the cancel button.
  bool backOrCancel() override;
  // Made, given the three values, and presented modally (animated) by `from`.
  static std::shared_ptr<ZACaptchaViewController> presentFromController(
      ui::ViewController& from, const std::string& captchaImgUrl, const std::string& rcode,
      ZACaptchaViewControllerDelegate* delegate);
  static bool captchaViewControllerIsPresented();

  ~ZACaptchaViewController() override;

  // The result of the resent request.
  void validatingSuccess(bool success);

  const std::shared_ptr<ZETask>& eagerTask() const { return eagerTask_; }
  void setEagerTask(std::shared_ptr<ZETask> task) { eagerTask_ = std::move(task); }
  const std::string& rcode() const { return rcode_; }
  const std::string& imgUrl() const { return imgUrl_; }
  ZACaptchaViewControllerDelegate* delegate() const { return delegate_; }
  void setDelegate(ZACaptchaViewControllerDelegate* delegate) { delegate_ = delegate; }

  // The pieces a user touches.
  ui::TextField& inputView() { return *inputView_; }
  ui::ImageView& captchaImageView() { return *captchaImageView_; }
  void refreshCaptchaImgClicked();
  void onCompleteInput();
  void onLeftNavigationButtonClick();
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool shouldChangeCharacters(ui::TextField&, ui::TextRange, const std::string&) override;
  bool textFieldShouldReturn(ui::TextField&) override;

  // The address of a challenge the screen makes itself: the web host's
  // "/interface/getcaptcha.php?key=RCODE&keytype=reg".
  static std::string generateCaptchaImageUrlForRcode(const std::string& rcode);

 private:
  void fetchCaptchaImage();
  void hideLoading();

  std::string rcode_, imgUrl_;
  ZACaptchaViewControllerDelegate* delegate_ = nullptr;
  std::shared_ptr<ZETask> eagerTask_;
  std::shared_ptr<base::HttpRequest> imageRequest_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  std::shared_ptr<ui::TextField> inputView_;
  std::shared_ptr<ui::ImageView> captchaImageView_;
  std::shared_ptr<ui::Button> refreshImgBtn_;
};
