/*
 * Plays a web link in a modal page that stays hidden behind a spinner until there is something to
 * see. presentFromController stores the data first, and the view's set-up then reads the link and
 * kind from it and starts the load. An inline video reveals itself through a navigation to a
 * marker address, which shouldStartLoad catches; other pages are revealed when their load
 * finishes, and a failed load reveals either kind. The delegate hears of appearing, disappearing
 * and cancelling, and the share button turns the current address into a record.
 */
#include "square/ZAWebVideoViewController.h"

#include <cstdio>

#include "compose/ZAWriteRecordController.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEJson.h"
#include "frame/ScreenImages.h"
#include "frame/ZAActivityIndicatorView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Strings.h"
#include "platform/base/Url.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// ZAWebViewController creates this page through the class registry by its name and knows it only
// as a ZAWebVideoPresenting, so a new class name must be changed there as well.
TAVELO_REGISTER_CLASS(ZAWebVideoViewController);

namespace {

// One pass over the source text, so the "&" of an entity just written is not escaped again: a&b"
// becomes a&amp;b&quot;.
std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// The onplaying handler navigates to an address that begins with kPlayingPrefix; the two must stay
// in step, or the inline video plays on behind the spinner. The size text needs at most 40
// characters for two 32-bit numbers, so it fits the buffer.
std::string ZAWebVideoViewController::videoPage(const std::string& link, int width, int height) {
  char size[64];
  std::snprintf(size, sizeof size, "width=\"%d\" height=\"%d\"", width, height);
  return "<html><head><meta charset=\"utf-8\"><script language=\"javascript\">function notify() { "
         "window.location.href = \"http://ze_video/xxx.bbb\"; }</script></head>"
         "<body style=\"margin:0;background:#000\"><video " +
         std::string(size) + " autoplay controls=\"controls\" onplaying=\"notify()\"><source src=\"" +
         escapeHtml(link) + "\" type=\"video/mp4\"></video></body></html>";
}

void ZAWebVideoViewController::presentFromController(const std::shared_ptr<ui::ViewController>& from,
                                                     const base::DictionaryRef& data) {
  // Stored before presenting, because loading the view reads it. Null data becomes an empty
  // dictionary, so data_ is not null afterwards; with a null `from` the data is kept but nothing
  // is shown.
  data_ = data ? data : base::Dictionary::make();
  if (from) from->presentViewController(base::sharedFrom<ui::ViewController>(this), true);
}

int ZAWebVideoViewController::kind() const {
  return ZEJson::jsonWithObject(base::Value(data_)).getIntForKey("kWebVideo_Param_Int_Type");
}

std::string ZAWebVideoViewController::link() const {
  return ZEJson::jsonWithObject(base::Value(data_)).getStringForKey("kWebVideo_Param_Str_Link");
}

ui::ViewRef ZAWebVideoViewController::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setBackgroundColor(gfx::Color::black());
  double width = root->bounds().width();
  // The web view starts at y = 64, below 20 free points and the 44 of the title bar; on a screen
  // 568 high it gets 504.
  webView_ = std::make_shared<ui::WebView>(
      gfx::Rect(0, 20 + kTitleBarHeight, width, root->bounds().height() - 20 - kTitleBarHeight));
  webView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(webView_);
  auto bar = std::make_shared<ui::ImageView>(gfx::Rect(0, 20, width, kTitleBarHeight));
  bar->setImage(screen_images::stretchable("globle_red_bg@2x.png", 10, 10));
  // The bar carries the back and share views, so it has to take touches.
  bar->setUserInteractionEnabled(true);
  titleBar_ = bar;
  root->addSubview(titleBar_);
  return root;
}

void ZAWebVideoViewController::viewDidLoad() {
  auto back = ZANavigationButtonHelper::createNavView(
      screen_images::image("globle_return_btn_top@2x.png"), {0, 3, 0, -3}, -7, this,
      base::weakly(this, &ZAWebVideoViewController::backAction));
  back->setFrame({7, 0, 44, 44});
  titleBar_->addSubview(back);
  auto share = ZANavigationButtonHelper::createNavView(
      screen_images::image("External links_btn_share@2x.png"), {0, 3, 0, -3}, 2, this,
      base::weakly(this, &ZAWebVideoViewController::shareButtonPressed));
  share->setFrame({270, 0, 44, 44});
  titleBar_->addSubview(share);
  // Attached before loadVideo, so that no callback of the first load is missed. The spinner must
  // exist by then too, since loadVideo starts it without a check.
  webDelegation_ = base::delegation(webView_, this);
  spinner_ = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  spinner_->setCenter(webView_->center());
  spinner_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin | ui::kFlexibleTopMargin |
                                ui::kFlexibleBottomMargin);
  view()->addSubview(spinner_);
  spinner_->startAnimating();
  loadVideo();
}

void ZAWebVideoViewController::loadVideo() {
  std::string address = link();
  if (kind() == kInlineVideo) {
    // Only a web address is played, and it goes into the markup escaped.
    if (base::isWebAddress(address))
      webView_->loadHTMLString(videoPage(address, static_cast<int>(view()->bounds().width()),
                                         static_cast<int>(webView_->bounds().height())));
  } else if (base::isWebAddress(address)) {
    webView_->loadRequest({address});
  }
  // Hidden again on each load; reveal() undoes both this and the spinner.
  webView_->setHidden(true);
  spinner_->startAnimating();
}

// Reached from three places: the start of inline playback, the end of an ordinary page load, and a
// failed load. A second call changes nothing.
void ZAWebVideoViewController::reveal() {
  if (webView_) webView_->setHidden(false);
  if (spinner_) spinner_->stopAnimating();
}

bool ZAWebVideoViewController::shouldStartLoad(ui::WebView&, const ui::WebRequest& request,
                                               ui::WebNavigationType) {
  if (request.url.starts_with(kPlayingPrefix)) {
    reveal();
    // The marker address is only a signal. Refusing it keeps the page, and with it the playing
    // video, in place.
    return false;
  }
  return true;
}

void ZAWebVideoViewController::webViewDidFinishLoad(ui::WebView&) {
  // For an inline video a finished load means only that the markup is there; it waits for the
  // playing signal instead.
  if (kind() != kInlineVideo) reveal();
}

// Without this a failed load would leave the spinner turning over a hidden page.
void ZAWebVideoViewController::didFailLoadWithError(ui::WebView&, const base::Error&) { reveal(); }

bool ZAWebVideoViewController::backOrCancel() {
  // Whatever backOrCancelInView handles comes first; the page closes only when it returns false.
  // The caller is told true in both cases.
  if (!backOrCancelInView()) backAction();
  return true;
}

void ZAWebVideoViewController::backAction() {
  // The delegate is told before the page is torn down and dismissed. Replacing the content then
  // ends the video even if something still holds this object.
  tellDelegate([this](auto& d) { d.videoControllerDidCancel(*this); });
  if (webView_) {
    webView_->stopLoading();
    webView_->loadHTMLString("about:blank");
  }
  if (spinner_) spinner_->stopAnimating();
  dismissViewController(true);
}

// The delegate is held weakly: tellDelegate locks it for the length of the call and skips the call
// when it is gone. The same holds for the two methods below.
void ZAWebVideoViewController::viewWillAppear(bool) {
  tellDelegate([this](auto& d) { d.videoControllerWillAppear(*this); });
}
void ZAWebVideoViewController::viewWillDisappear(bool) {
  tellDelegate([this](auto& d) { d.videoControllerWillDisAppear(*this); });
}
void ZAWebVideoViewController::viewDidDisappear(bool) {
  tellDelegate([this](auto& d) { d.videoControllerDidDisAppear(*this); });
}

void ZAWebVideoViewController::shareButtonPressed() {
  shareSheet_ =
      std::make_shared<ui::ActionSheet>("", this, "取消", "", std::vector<std::string>{"写记录分享"});
  ui::View* host = view()->window() ? static_cast<ui::View*>(view()->window()) : view().get();
  shareSheet_->showInView(*host);
}

void ZAWebVideoViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // Cancel and any other index end here, so only the record button is logged and shared.
  if (index != sheet.firstOtherButtonIndex()) return;
  ZALogService::sharedInstance().recordBrowser(std::string("record"));
  std::string current = webView_ ? webView_->requestURL() : std::string();
  // The generated page has no address of its own: the link stands for it.
  if (current.empty() || current == "about:blank") current = link();
  std::string text = "#分享链接#" + current + " ";
  // Both words must occur before the query is cut, and then the whole query goes, not just the
  // verify parameter. The test for an empty query keeps replaceAll from searching for empty text.
  if (text.find("verify=") != std::string::npos && text.find("tavelo") != std::string::npos)
    if (auto page = base::Url::parse(current); page && !page->query.empty())
      text = base::replaceAll(text, page->query, "");
  ZAWriteRecordController::presentFromControllerTopic(base::sharedFrom<ui::ViewController>(this), text);
}
