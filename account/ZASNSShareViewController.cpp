/*
 * Shows a text composer for one share type, asks for a login where the target needs one, and sends
 * the content through the matching outside kit. The share data must be set before the view loads,
 * because viewDidLoad fills the controls from it. Kit reports come back through a listener object
 * to the login handlers and to shareFinished. One flag admits a single send at a time, another
 * makes closing happen once; success closes the composer, while a failed send leaves it open for
 * another try.
 */
#include "account/ZASNSShareViewController.h"

#include "account/SettingsViews.h"
#include "account/ZAKitTokens.h"
#include "account/ZASystemSettingSNSViewController.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "frame/UIImage_Category.h"
#include "frame/ZALumapaneHelper.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

using Kit = services::OutsideKit;

// Holds the composer weakly, so a kit that keeps the listener does not keep the composer alive,
// and reports arriving after its end are dropped. Finished and failed calls both lead to
// shareFinished, told apart by whether a failure is given.
class KitListener : public Kit::Listener {
 public:
  explicit KitListener(std::weak_ptr<ZASNSShareViewController> composer) : composer_(std::move(composer)) {}
  void kitDidLogIn(Kit& kit) override {
    if (auto c = composer_.lock()) c->kitDidLogIn(kit);
  }
  void kitDidNotLogIn(Kit& kit, Kit::Failure failure) override {
    if (auto c = composer_.lock()) c->kitDidNotLogIn(kit, failure);
  }
  void kitDidLogOut(Kit& kit) override {
    if (auto c = composer_.lock()) c->kitDidLogOut(kit);
  }
  void kitCallFinished(Kit& kit, const std::string&, const base::Value&) override {
    if (auto c = composer_.lock()) c->shareFinished(kit, std::nullopt);
  }
  void kitCallFailed(Kit& kit, const std::string&, Kit::Failure failure) override {
    if (auto c = composer_.lock()) c->shareFinished(kit, failure);
  }

 private:
  std::weak_ptr<ZASNSShareViewController> composer_;
};

// Empty text counts as blank. Only ASCII white space is looked for, so a full-width space counts
// as content.
bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

}  // namespace

std::shared_ptr<ZASNSShareViewController> ZASNSShareViewController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller, std::int32_t shareType,
    const std::string& defaultString, const std::optional<gfx::Image>& image, const std::string& /*imageUrl*/,
    ZASNSShareViewControllerDelegate* delegate) {
  auto composer = std::make_shared<ZASNSShareViewController>();
  composer->defaultString_ = defaultString;
  // A plain pointer that is not owned: the delegate has to stay valid until closeViewController
  // has called it.
  composer->delegate_ = delegate;
  composer->currentShareType_ = shareType;
  composer->shareImage_ = image;
  auto navigation = std::make_shared<ui::NavigationController>(composer);
  ZANavigationButtonHelper::addShadow(*navigation);
  // The composer has a title bar of its own (hidden here: the navigation's view
  // is loaded by now, the composer's with it).
  navigation->setNavigationBarHidden(true);
  composer->view();
  // Shown on its own when there is nothing to present it from.
  if (!controller || !controller->presentViewController(navigation, true)) composer->viewDidAppear(true);
  return composer;
}

std::string ZASNSShareViewController::typeName(std::int32_t shareType) {
  switch (shareType) {
    case kWeibo:
      return "新浪微博";
    case kWeChatMoments:
      return "微信朋友圈";
    case kQzone:
      return "QQ空间";
    default:
      return "";
  }
}

// The limit counts UTF-16 units, not bytes or characters. With limit 5, four letters followed by
// an emoji make 6 units; unit 4 is a high surrogate, so the cut moves back to 4 and the whole
// emoji goes.
std::string ZASNSShareViewController::cutText(const std::string& text, std::size_t limit) {
  std::u16string units = base::utf8ToUtf16(text);
  if (units.size() <= limit) return text;
  std::size_t end = limit;
  // A high surrogate at the cut would leave half a character.
  if (end > 0 && units[end - 1] >= 0xD800 && units[end - 1] <= 0xDBFF) --end;
  return base::utf16ToUtf8(units.substr(0, end));
}

ZAUIPlaceHolderTextView& ZASNSShareViewController::inputTextView() {
  // Forces the view to load, since the text view does not exist before loadView.
  view();
  return *inputTextView_;
}

// Kits are shared, so each fetch also points the kit's reports at this composer. The listener is
// made in viewDidLoad; calling this earlier would set an empty one. The result can be null and
// callers must check it.
std::shared_ptr<services::OutsideKit> ZASNSShareViewController::kit(Kit::Service service) {
  auto kit = Kit::shared(service);
  if (kit) kit->setListener(listener_);
  return kit;
}

ui::ViewRef ZASNSShareViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 20));
  // Added first and therefore beneath the other controls, so it receives the taps that land beside
  // them.
  exitKeyboard_ = std::make_shared<ui::View>(root->bounds());
  root->addSubview(exitKeyboard_);
  auto bar = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 44));
  ZANavigationButtonHelper::addShadowForNavigationBar(*bar);
  titleLabel_ = settings_views::titleLabel("", 200);
  titleLabel_->setFrame({60, 7, 200, 30});
  bar->addSubview(titleLabel_);
  leftButton_ = ZANavigationButtonHelper::createNavButton(settings_views::image("global_btn_cancel@2x.png"),
                                                          {0, 3, 0, -3});
  leftButton_->setFrame({2, 0, 44, 44});
  leftButton_->addTarget(
      this, [this](ui::Control&) { leftButtonClicked(); }, ui::kTouchUpInside);
  bar->addSubview(leftButton_);
  rightButton_ = ZANavigationButtonHelper::createNavButton(
      settings_views::image("global_btn_determine@2x.png"), {0, 3, 0, -3});
  rightButton_->setFrame({274, 0, 44, 44});
  rightButton_->addTarget(
      this, [this](ui::Control&) { rightButtonClicked(); }, ui::kTouchUpInside);
  bar->addSubview(rightButton_);
  root->addSubview(bar);
  inputImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(8, 56, 304, 112));
  root->addSubview(inputImageView_);
  inputBottomImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(8, 168, 304, 12));
  root->addSubview(inputBottomImageView_);
  inputTextView_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(12, 60, 238, 100));
  inputTextView_->setBackgroundColor(gfx::Color::clear());
  inputTextView_->setFont(gfx::Font::systemFont(15));
  inputTextView_->setTextDelegate(this);
  root->addSubview(inputTextView_);
  imageHolder_ = std::make_shared<ui::ImageView>(gfx::Rect(250, 62, 56, 56));
  root->addSubview(imageHolder_);
  return root;
}

void ZASNSShareViewController::viewDidLoad() {
  // Needs the composer to be owned by a shared_ptr already, which would not hold inside a
  // constructor.
  listener_ = std::make_shared<KitListener>(base::sharedFrom<ZASNSShareViewController>(this));
  inputImageView_->setImage(settings_views::stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  inputBottomImageView_->setImage(settings_views::stretchable("Record_bg_bottom@2x.png", 6, 10));
  settings_views::tileBackground(*view());
  inputTextView_->setText(defaultString_);
  auto& layer = inputTextView_->layer();
  layer.shadowColor = gfx::Color::white();
  layer.shadowOffset = {0, 1};
  layer.shadowOpacity = 0.75;
  layer.shadowRadius = 1;
  auto frame = inputTextView_->frame();
  frame.size.height = 108;
  inputTextView_->setFrame(frame);
  imageHolder_->setImage(settings_views::stretchable("Record_bg_photo@2x.png", 8, 8));
  imageHolder_->setHidden(true);
  const gfx::Rect holder = imageHolder_->frame();
  imageButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              gfx::Rect(5, 5, holder.width() - 10, holder.height() - 10));
  view()->addSubview(imageButton_);
  imageButton_->setHidden(true);
  titleLabel_->setText(typeName(currentShareType_));
  // With a picture the text ends at 12 + 238 = 250, where the picture holder begins. Without one
  // it can run on to 12 + 287 = 299, still inside the input background, which ends at 312.
  if (!shareImage_) {
    frame = inputTextView_->frame();
    frame.size.width = 287;
    inputTextView_->setFrame(frame);
  }
  updateContent();
  // Called by hand so that the send button matches text that was set by code rather than typed.
  textViewDidChange(*inputTextView_);
  if (shareImage_) insertImage(*shareImage_);
  // Attached only while the text is being edited; a finished tap detaches it again and closes the
  // keyboard.
  exitTap_ = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() != ui::GestureState::Ended) return;
    exitKeyboard_->removeGestureRecognizer(exitTap_.get());
    inputTextView_->resignFirstResponder();
  });
  checkInputState();
}

void ZASNSShareViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // Asked once the composer is on screen, so that the question stands over it.
  if (bindingChecked_) return;
  bindingChecked_ = true;
  checkSNSShareConfig();
  checkInputState();
}

void ZASNSShareViewController::updateContent() {
  // The Qzone request carries its link in separate fields, so its text gets no trailer. For the
  // others each call appends the trailer again, so this must run once per loaded text.
  if (currentShareType_ == kQzone) return;
  inputTextView_->setText(inputTextView_->text() + "( 分享自【桔瓦】客户端 " + kShortLink + " )");
}

void ZASNSShareViewController::insertImage(const gfx::Image& image) {
  rightButton_->setEnabled(true);
  auto frame = inputTextView_->frame();
  frame.size.width = 238;
  inputTextView_->setFrame(frame);
  const gfx::Rect holder = imageHolder_->frame();
  imageButton_->setImage(image, ui::kStateNormal);
  imageButton_->setAlpha(0);
  imageButton_->setHidden(false);
  // The button is a child of the main view, not of the holder, so it uses the holder's own
  // coordinates. With the holder at (250, 62) and 56 wide, it starts at (150, 92) with a side of
  // 84 and shrinks to (255, 67) with a side of 46, leaving a 5 point border.
  imageButton_->setFrame({holder.x() - 100, holder.y() + 30, holder.width() * 1.5, holder.height() * 1.5});
  imageHolder_->setHidden(false);
  auto button = imageButton_;
  const gfx::Rect target(holder.x() + 5, holder.y() + 5, holder.width() - 10, holder.height() - 10);
  ui::Animation::animate(0.7, [button, target] {
    button->setAlpha(1);
    button->setFrame(target);
  });
}

void ZASNSShareViewController::checkSNSShareConfig() {
  // Stays true for types other than Weibo and Qzone, so those are never asked to log in. A kit
  // that cannot be obtained counts as not bound.
  bool bound = true;
  if (currentShareType_ == kWeibo) {
    auto weibo = kit(Kit::Service::Weibo);
    bound = weibo && weibo->isLoggedIn();
  } else if (currentShareType_ == kQzone) {
    auto qq = kit(Kit::Service::QQ);
    bound = qq && qq->isLoggedIn();
  }
  if (bound) {
    rightButton_->setEnabled(true);
    return;
  }
  alert_ = std::make_shared<ui::AlertView>("", "您还未绑定" + typeName(currentShareType_), this, "",
                                           std::vector<std::string>{"绑定", "取消"});
  // The tag carries the share type to clickedButtonAtIndex, which picks the kit to log in from it.
  alert_->setTag(currentShareType_);
  alert_->show();
  rightButton_->setEnabled(false);
}

void ZASNSShareViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Answers from an alert other than the current one are ignored. Index 0 is the bind button and
  // index 1 the cancel button, in the order of the title list.
  if (&alert != alert_.get()) return;
  if (index == 1) return closeViewController();
  if (index != 0) return;
  if (alert.tag() == kWeibo) {
    if (auto weibo = kit(Kit::Service::Weibo)) weibo->logIn({});
  } else if (alert.tag() == kQzone) {
    if (auto qq = kit(Kit::Service::QQ)) qq->logIn(ZASystemSettingSNSViewController::qqPermissions());
  }
}

void ZASNSShareViewController::checkInputState() {
  rightButton_->setEnabled(!sending_ && !isBlank(inputTextView_->text()));
}

void ZASNSShareViewController::textViewDidChange(ui::TextView&) {
  // A visible holder means there is a picture, and then the text may be blank; without a picture
  // some text is required.
  if (imageHolder_->isHidden())
    checkInputState();
  else
    rightButton_->setEnabled(!sending_);
}

void ZASNSShareViewController::textViewDidBeginEditing(ui::TextView&) {
  // Removing before adding keeps the recognizer attached once, even if editing begins again
  // without a tap in between.
  exitKeyboard_->removeGestureRecognizer(exitTap_.get());
  exitKeyboard_->addGestureRecognizer(exitTap_);
}

// Deletes a whole marked piece when its closing mark is hit, and reports whether it did. In "hi
// [#a#]" deleting the "]" at 7 finds the closing mark at 6 and the opening one at 3, so 6 + 2 - 3
// = 5 units go and "hi " remains with the cursor at 3. Positions are UTF-16 units, hence the
// conversions.
bool ZASNSShareViewController::removeToken(ui::TextView& view, ui::TextRange range,
                                           std::u16string_view startFlag, std::u16string_view endFlag) {
  std::u16string text = base::utf8ToUtf16(view.text());
  const std::size_t p = range.location;
  // Also keeps compare below within the string, as it throws for a start past the end.
  if (p >= text.size()) return false;
  // The deleted unit must be one of the closing mark's two.
  std::size_t end = std::u16string::npos;
  if (text.compare(p, endFlag.size(), endFlag) == 0)
    end = p;
  else if (p > 0 && text.compare(p - 1, endFlag.size(), endFlag) == 0)
    end = p - 1;
  if (end == std::u16string::npos) return false;
  // Searching backwards from the closing mark picks the nearest opening one, so an earlier marked
  // piece is left alone.
  const std::size_t start = std::u16string_view(text.data(), end).rfind(startFlag);
  if (start == std::u16string::npos) return false;
  text.erase(start, end + endFlag.size() - start);
  view.setText(base::utf16ToUtf8(text));
  view.setSelectedRange({start, 0});
  return true;
}

bool ZASNSShareViewController::shouldChangeText(ui::TextView& view, ui::TextRange range,
                                                const std::string& replacement) {
  // Only a lone line break sends; one inside longer pasted text is inserted like other characters.
  if (replacement == "\n") {
    view.resignFirstResponder();
    rightButtonClicked();
    return false;
  }
  const std::size_t inserted = base::utf16Length(replacement);
  // Edits that shorten the text pass even above the limit, so an overlong text set by code can
  // still be cut down by the user.
  if (inserted >= range.length && view.length() + inserted > kTextLimit) return false;
  if (replacement.empty() && range.length == 1 && range.location < view.length()) {
    // The text has already been changed by removeToken, so the edit itself is refused; letting it
    // through would delete one more unit. The button state is then refreshed by hand.
    if (removeToken(view, range, u"[#", u"#]") || removeToken(view, range, u"[@", u"@]")) {
      textViewDidChange(view);
      return false;
    }
  }
  return true;
}

// ---- Sending ----

void ZASNSShareViewController::rightButtonClicked() {
  // The return key gets here without the button, so disabling the button alone would not stop a
  // second send.
  if (sending_ || closed_) return;
  // Must be set before submitting: a missing kit reports its failure within the call, and
  // shareFinished ignores reports while nothing is being sent.
  sending_ = true;
  rightButton_->setEnabled(false);
  submitSNSShare();
}

void ZASNSShareViewController::submitSNSShare() {
  const std::string text = inputTextView_->text();
  std::optional<gfx::Image> image = shareImage_;
  auto failNow = [this](Kit::Service service) {
    // No kit at all: as when its app is missing.
    Kit none(service, base::Dictionary::make());
    shareFinished(none, Kit::Failure::NotInstalled);
  };
  switch (currentShareType_) {
    case kWeibo: {
      ZALogService::sharedInstance().recordSnsShare("sina_record");
      auto weibo = kit(Kit::Service::Weibo);
      if (!weibo) return failNow(Kit::Service::Weibo);
      // The trailer stands at the end of the text, so it is the first thing a cut removes when the
      // text is too long.
      auto params = base::Dictionary::make({{"method", "POST"}, {"status", cutText(text, kWeiboLimit)}});
      if (image)
        params->set("pic", base::Value(gfx::ImageObject::make(UIImage_Category::fixOrientation(*image))));
      weibo->call(image ? "statuses/upload.json" : "statuses/update.json", params);
      return;
    }
    case kWeChatMoments: {
      auto weChat = kit(Kit::Service::WeChat);
      if (!weChat) return failNow(Kit::Service::WeChat);
      auto params = base::Dictionary::make({{"scene", "moments"}});
      // Text alone goes out as a plain message. With a picture the text becomes the title of a
      // link whose thumbnail is scaled down before its orientation is fixed.
      if (!image) {
        params->set("text", text);
      } else {
        gfx::Image thumb =
            UIImage_Category::fixOrientation(UIImage_Category::scaleToSize(*image, {300, 300}));
        params->set("title", text);
        params->set("thumb", base::Value(gfx::ImageObject::make(thumb)));
        params->set("url", kShortLink);
      }
      weChat->call("sendReq", params);
      return;
    }
    case kQzone: {
      ZALogService::sharedInstance().recordSnsShare("qzone_record");
      auto qq = kit(Kit::Service::QQ);
      if (!qq) return failNow(Kit::Service::QQ);
      // The picture is not part of this request; the text goes out as the summary under a fixed
      // title.
      qq->call("add_share", base::Dictionary::make({{"title", "我在桔瓦网发布了一条记录:"},
                                                    {"summary", text},
                                                    {"url", kMainSite},
                                                    {"fromurl", kMainSite},
                                                    {"site", "桔瓦网"},
                                                    {"type", "4"}}));
      return;
    }
    default:
      // Nothing can be sent for an unknown type, so no report would ever clear the flag; it is
      // reset here and the composer closes.
      sending_ = false;
      closeViewController();
  }
}

void ZASNSShareViewController::shareFinished(Kit& kit, std::optional<Kit::Failure> failure) {
  // Ignores a report that comes when no send is running, such as a second one for the same call.
  if (!sending_) return;
  sending_ = false;
  std::string failed = !failure                                 ? ""
                       : *failure == Kit::Failure::NotInstalled ? kit.notInstalledMessage()
                                                                : "分享失败";
  auto hud =
      failure ? ZALumapaneHelper::buildFailedHUB(failed) : ZALumapaneHelper::buildSuccessHUB("发言已分享");
  hud->showInKeyWindow();
  hud->hide(true, 1.0);
  if (failure) {
    // The text is kept and the button comes back according to it, so the user can try again.
    checkInputState();
    return;
  }
  closeViewController();
}

bool ZASNSShareViewController::backOrCancel() {
  // The left button acts only if the view itself had nothing to go back from; either way the event
  // counts as handled.
  if (!backOrCancelInView()) leftButtonClicked();
  return true;
}

void ZASNSShareViewController::closeViewController() {
  // Closing can be asked for by a button, an alert, a cancelled login or a finished send; the flag
  // lets the delegate hear of it once, before the dismissal starts.
  if (closed_) return;
  closed_ = true;
  if (delegate_) delegate_->zaSNSShareViewControllerWillDismissModal(*this);
  if (auto weibo = Kit::shared(Kit::Service::Weibo)) weibo->setListener({});
  // presentFromController wraps the composer in a navigation controller, and then that is what has
  // to be dismissed.
  if (auto* nav = navigationController())
    nav->dismissViewController(true);
  else
    dismissViewController(true);
}

// ---- Kit reports ----

void ZASNSShareViewController::kitDidLogIn(Kit& kit) {
  checkInputState();
  const auto& authorization = kit.authorization();
  // A login without authorisation data still refreshes the button but stores nothing.
  if (!authorization) return;
  if (kit.service() == Kit::Service::Weibo) kit_tokens::storeWeibo(*authorization);
  if (kit.service() == Kit::Service::QQ) kit_tokens::storeQQ(*authorization);
}

void ZASNSShareViewController::kitDidNotLogIn(Kit& kit, Kit::Failure failure) {
  // Only a cancelled Weibo login closes the composer; after other login failures it stays open.
  if (kit.service() == Kit::Service::Weibo && failure == Kit::Failure::Cancelled) closeViewController();
}

void ZASNSShareViewController::kitDidLogOut(Kit& kit) {
  if (kit.service() == Kit::Service::Weibo) kit_tokens::removeWeibo();
  if (kit.service() == Kit::Service::QQ) kit_tokens::removeQQ();
}
