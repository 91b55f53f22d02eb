#pragma once

// A small modal composer that posts a text, and optionally a picture, to Sina
// Weibo, WeChat moments or QQ zone through their kits. It checks the network is
// bound (offering to bind it), adds the client's signature, and reports what the
// kit answers: the composer closes once the post has gone out, and stays open
// with the text when it failed.

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

class ZAUIPlaceHolderTextView;
class ZASNSShareViewController;

class ZASNSShareViewControllerDelegate {
 public:
  virtual ~ZASNSShareViewControllerDelegate() = default;
  virtual void zaSNSShareViewControllerWillDismissModal(ZASNSShareViewController&) {}
};

class ZASNSShareViewController : public ui::ViewController,
                                 public ui::TextViewDelegate,
                                 public ui::AlertViewDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  enum ShareType : std::int32_t { kWeibo = 0, kWeChatMoments = 1, kQzone = 2 };
  static constexpr std::size_t kTextLimit = 1000;
  static constexpr std::size_t kWeiboLimit = 140;
  static constexpr const char* kShortLink = "http://t.tavelo.test/app";
  static constexpr const char* kMainSite = "http://www.tavelo.test/";

  static std::shared_ptr<ZASNSShareViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller, std::int32_t shareType,
      const std::string& defaultString, const std::optional<gfx::Image>& image, const std::string& imageUrl,
      ZASNSShareViewControllerDelegate* delegate);

  // The network's name: "新浪微博", "微信朋友圈", "QQ空间", or "".
  static std::string typeName(std::int32_t shareType);
  // The first `limit` UTF-16 units of the text, never splitting a character.
  static std::string cutText(const std::string& text, std::size_t limit);

  std::int32_t currentShareType() const { return currentShareType_; }
  ZAUIPlaceHolderTextView& inputTextView();
  ui::Button& rightButton() { return *rightButton_; }
  ui::Label& titleLabel() { return *titleLabel_; }
  ui::Button& imageButton() { return *imageButton_; }
  ui::ImageView& imageHolder() { return *imageHolder_; }
  ui::AlertView* alert() const { return alert_.get(); }
  bool isSending() const { return sending_; }
  bool isClosed() const { return closed_; }

  void rightButtonClicked();
  void leftButtonClicked() { closeViewController(); }

  // What the kits report while the composer is open.
  void kitDidLogIn(services::OutsideKit& kit);
  void kitDidNotLogIn(services::OutsideKit& kit, services::OutsideKit::Failure failure);
  void kitDidLogOut(services::OutsideKit& kit);
  // How the post ended: no failure when the network took it.
  void shareFinished(services::OutsideKit& kit, std::optional<services::OutsideKit::Failure> failure);

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  bool shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& replacement) override;
  void textViewDidChange(ui::TextView&) override;
  void textViewDidBeginEditing(ui::TextView&) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void updateContent();
  void insertImage(const gfx::Image& image);
  void checkSNSShareConfig();
  void checkInputState();
  void submitSNSShare();
  void closeViewController();
  bool removeToken(ui::TextView& view, ui::TextRange range, std::u16string_view start,
                   std::u16string_view end);
  // The application's kit of the service, with the composer as its listener.
  std::shared_ptr<services::OutsideKit> kit(services::OutsideKit::Service service);

  std::int32_t currentShareType_ = kWeibo;
  std::string defaultString_;
  std::optional<gfx::Image> shareImage_;
  ZASNSShareViewControllerDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> rightButton_, leftButton_, imageButton_;
  std::shared_ptr<ui::ImageView> inputImageView_, inputBottomImageView_, imageHolder_;
  std::shared_ptr<ZAUIPlaceHolderTextView> inputTextView_;
  std::shared_ptr<ui::View> exitKeyboard_;
  std::shared_ptr<ui::GestureRecognizer> exitTap_;
  std::shared_ptr<ui::AlertView> alert_;
  std::shared_ptr<services::OutsideKit::Listener> listener_;
  bool sending_ = false;
  bool closed_ = false;
  bool bindingChecked_ = false;
};
