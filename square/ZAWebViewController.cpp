/*
 * Shows a web page inside the application, with back, forward and refresh below it and a share
 * button or game bar above. Each request passes shouldStartLoad, where readLink sorts it: ordinary
 * addresses load, while special links are cancelled and carried out by act() on a later turn of
 * the run loop. The page is loaded on each appearance and emptied on each disappearance, so the
 * web view's content does not survive being covered. isLoading_ is shared by the load callbacks,
 * and updateUI turns it into the state of the toolbar. Sharing starts from weburl_, which setData
 * takes from the screen's data.
 */
#include "square/ZAWebViewController.h"

#include "compose/ZAWriteRecordController.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEEngine.h"
#include "feed/ZAPhotoAdvertViewController.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ScreenImages.h"
#include "frame/ZAActivityIndicatorView.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
#include "platform/base/Url.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "square/ZAWapAgent.h"

TAVELO_REGISTER_CLASS(ZAWebViewController);

namespace {

// Compares parsed parts rather than text, so a longer host that merely begins alike does not
// match. Only the first address is tested for user info, so the page's address goes first and the
// configured host second; an address that cannot be parsed matches nothing.
bool sameOrigin(const std::string& a, const std::string& b) {
  auto x = base::Url::parse(a);
  auto y = base::Url::parse(b);
  return x && y && !x->hasUserInfo && x->scheme == y->scheme && x->host == y->host && x->port == y->port;
}

// The engine reads "video=http://host" after the scheme as a host with an empty
// port and drops its colon: "http//host" is put back as "http://host".
std::string repairedAddress(std::string address) {
  for (const char* scheme : {"http//", "https//"})
    if (address.starts_with(scheme)) address.insert(address.find('/'), ":");
  return address;
}

}  // namespace

// The order matters: store links are recognised from any page, and everything after them needs a
// page of the service. An empty Link means that the web view loads the address in the normal way.
ZAWebViewController::Link ZAWebViewController::readLink(const std::string& url, bool fromServicePage) {
  auto after = [&](std::string_view prefix) { return url.substr(prefix.size()); };
  if (url.starts_with(kStoreWebPrefix) || url.starts_with(kStoreSchemePrefix))
    return {LinkKind::AppStore, url};
  // The client's own schemes, only at the start and only from the service's pages.
  if (!fromServicePage) return {};
  if (url.starts_with("objc:")) {
    std::string_view rest = std::string_view(url).substr(5);
    // The name runs to the next colon or to the end, so "objc:getRelscore" and
    // "objc:getRelscore:1" both match, but "objc:getRelscore2" does not and loads like any other
    // address.
    if (rest.substr(0, rest.find(':')) == "getRelscore") return {LinkKind::ScoreBridge, {}};
    return {};
  }
  if (url.starts_with(kOpenPrefix)) return {LinkKind::OpenApplication, repairedAddress(after(kOpenPrefix))};
  if (url.starts_with(kVideoPrefix)) return {LinkKind::Video, repairedAddress(after(kVideoPrefix))};
  // Profile and picture links keep the whole address, because the helpers that act() calls take
  // their values out of it; the open and video links above carry only what follows their prefix.
  if (url.starts_with(kProfilePrefix)) return {LinkKind::Profile, url};
  if (url.starts_with(kPicturePrefix)) return {LinkKind::PictureDetail, url};
  // Both prefixes must stand back to back at the start. The value is what follows the two, from
  // which act() reads "content" and "pic".
  if (url.starts_with(kPartnerPrefix) && after(kPartnerPrefix).starts_with(kShareRecordPrefix))
    return {LinkKind::ShareRecord, url.substr(std::string_view(kPartnerPrefix).size() +
                                              std::string_view(kShareRecordPrefix).size())};
  return {};
}

bool ZAWebViewController::isServicePage(const std::string& url) {
  auto& configs = ZAConfigs::sharedInstance();
  // Either host will do: signed pages come from the API host, while their public addresses lie on
  // the web host.
  return sameOrigin(url, configs.apiHostStr()) || sameOrigin(url, configs.webHostStr());
}

bool ZAWebViewController::isGamePage(const std::string& url) {
  std::string web = ZAConfigs::sharedInstance().webHostStr();
  while (!web.empty() && web.back() == '/') web.pop_back();
  // The web host has lost its trailing slashes, so the prefix holds a single slash before "game".
  // It is a prefix test on the path, so "/games/1" passes as well. With no web host configured, no
  // page is a game page.
  return !web.empty() && url.starts_with(web + "/game") && sameOrigin(url, web);
}

std::string ZAWebViewController::gameAddress(const std::string& url, double screenPixelHeight) {
  // A height of exactly 960 still gives iOS4.
  std::string hint = screenPixelHeight <= 960 ? "from=iOS4" : "from=iOS5";
  std::size_t fragment = url.find('#');
  std::string head = url.substr(0, fragment);
  std::string tail = fragment == std::string::npos ? "" : url.substr(fragment);
  return head + (head.find('?') == std::string::npos ? "?" : "&") + hint + tail;
}

std::string ZAWebViewController::scoreMessage(const std::string& shareMessage, const ZEJson& userInfo) {
  std::string message = shareMessage;
  auto replaceFirst = [&](std::string_view word, const std::string& with) {
    if (std::size_t at = message.find(word); at != std::string::npos) message.replace(at, word.size(), with);
  };
  // Only the first occurrence of each word is replaced, and a word that does not occur is passed
  // over. "score points, place number" with score "90" and topNum "3" becomes "90 points, place
  // 3". The search for "number" runs over the text with the score already in it.
  replaceFirst("score", userInfo.getStringForKey("score"));
  replaceFirst("number", userInfo.getStringForKey("topNum"));
  return message;
}

// The handler holds a bare `this`, which is valid because the observation is a member and ends
// with the screen.
ZAWebViewController::ZAWebViewController() {
  // From set-up until the screen is freed, also while others cover it.
  weixinObservation_ = base::NotificationCenter::defaultCenter().observe(
      "WeiXinOnResp", [this](const base::Notification& n) { _onWeixinResp(n.object); });
}

void ZAWebViewController::setData(base::Value data) {
  ZEBaseViewController::setData(std::move(data));
  // dataText reads the stored data, so the base class must take it first. weburl_ is a copy that
  // decides both what is loaded and whether this is a game page; it changes only here.
  weburl_ = dataText("webUrl");
}
// Downloads know this screen as their delegate by plain pointer, so they are cancelled before it
// is freed.
ZAWebViewController::~ZAWebViewController() { ui::ImageDownloader::shared().cancelForDelegate(this); }

std::string ZAWebViewController::dataText(const char* key) const {
  return ZEJson::jsonWithObject(data()).getStringForKey(key);
}

bool ZAWebViewController::dataFlag(const char* key) const {
  return ZEJson::jsonWithObject(data()).getBoolForKey(key);
}

ui::ViewRef ZAWebViewController::loadView() {
  // 64 points of the screen's height are left out; the web view fills the rest down to the
  // toolbar. On a screen 568 high the root is 504 high.
  double height = ui::Screen::main().bounds().size.height - 64;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  webView_ = std::make_shared<ui::WebView>(gfx::Rect(0, 0, 320, height - kToolbarHeight));
  webView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(webView_);
  bottomBgImageView_ =
      std::make_shared<ZATiledImageView>(gfx::Rect(0, height - kToolbarHeight, 320, kToolbarHeight));
  // A flexible top margin keeps the toolbar at the bottom edge when the view changes height.
  bottomBgImageView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleTopMargin);
  bottomBgImageView_->setUserInteractionEnabled(true);
  root->addSubview(bottomBgImageView_);
  // The actions are bound weakly, so a button does not keep the screen alive.
  auto button = [&](const char* image, double x, void (ZAWebViewController::*action)()) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(x, 0, 44, kToolbarHeight));
    b->setImage(screen_images::image(image));
    b->addTarget(this, base::weakly(this, action), ui::kTouchUpInside);
    bottomBgImageView_->addSubview(b);
    return b;
  };
  backButton_ = button("browser_btn_back@2x.png", 12, &ZAWebViewController::backButtonPressed);
  forwardButton_ = button("browser_btn_forward@2x.png", 72, &ZAWebViewController::forwardButtonPressed);
  // 264 plus the width of 44 ends at 308, which leaves the same 12 points at the right as the back
  // button has at the left.
  refreshButton_ = button("browser_btn_refresh@2x.png", 264, &ZAWebViewController::refreshButtonPressed);
  return root;
}

void ZAWebViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  // Only the delegate is attached here; the page itself is loaded in widgetWillAppear, so its
  // callbacks find the toolbar complete.
  webDelegation_ = base::delegation(webView_, this);
  screen_images::tileBackground(*view(), "bg@2x.png");
  bottomBgImageView_->setImage(screen_images::image("global_bottom_bg@2x.png"));
  // The indicator lies exactly over the refresh button. It keeps running, and updateUI shows one
  // of the two at a time.
  activityIndicatorView_ = std::make_shared<ZAActivityIndicatorView>(refreshButton_->frame());
  activityIndicatorView_->setCenter(refreshButton_->center());
  bottomBgImageView_->addSubview(activityIndicatorView_);
  activityIndicatorView_->startAnimating();
  if (isGamePage(weburl_)) {
    setUpGameBar();
  } else {
    navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
        screen_images::image("External links_btn_share@2x.png"), {0, 3, 0, -3}, 2, this,
        base::weakly(this, &ZAWebViewController::shareButtonPressed)));
  }
  if (_isNeedShareToWeixinFriendCircle()) _requestWXFriendCircleShareInfo();
}

void ZAWebViewController::viewDidUnload() {
  // Callbacks are cut off before the views go. The buttons are dropped along with the web view, so
  // a null webView_ tells updateUI that there is nothing to update.
  webDelegation_.reset();
  webView_.reset();
  bottomBgImageView_.reset();
  backButton_.reset();
  forwardButton_.reset();
  refreshButton_.reset();
  ZEBaseViewController::viewDidUnload();
}

void ZAWebViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // Called for its effect: it makes sure the view is loaded, because webView_ is used unchecked
  // just below.
  view();
  if (isGamePage(weburl_))
    loadRequest();
  else
    webView_->loadRequest({weburl_});
  // The title from the data comes first; with autoTitle the page's own title then replaces it.
  navigationItem()->setTitle(dataText("webTitle"));
  updateUI();
  if (autoTitle()) showPageTitle();
}

void ZAWebViewController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  // Stops the page, its scripts and its sound; the next appearance loads it anew.
  if (webView_) webView_->loadHTMLString("");
}

void ZAWebViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  // A popped screen must get no more data callbacks. The alert and the sheet are closed too, so
  // that they do not stay open over the screen below; -1 stands for no button.
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
  if (scoreAlert_) scoreAlert_->dismissWithClickedButtonIndex(-1, false);
  if (shareSheet_) shareSheet_->dismissWithClickedButtonIndex(-1, false);
}

void ZAWebViewController::showPageTitle() {
  if (webView_) navigationItem()->setTitle(webView_->title());
}

// ---- Web view ----

bool ZAWebViewController::shouldStartLoad(ui::WebView& web, const ui::WebRequest& request,
                                          ui::WebNavigationType) {
  // What counts is the page now shown, not the address asked for: the same link is acted on from a
  // page of the service and left to the web view from any other, store links aside.
  Link link = readLink(request.url, isServicePage(web.requestURL()));
  if (link.kind != LinkKind::Load) {
    // After the engine has its answer: the links open screens and run scripts.
    base::RunLoop::main().callLater(this, 0,
                                    base::weakly(this, [link](ZAWebViewController& me) { me.act(link); }));
    return false;
  }
  // Set before the load begins, so the indicator is already visible when webViewDidStartLoad
  // arrives. A cancelled link returns earlier and leaves the loading state alone.
  isLoading_ = true;
  updateUI();
  return true;
}

void ZAWebViewController::act(const Link& link) {
  auto* stack = context();
  auto container = ZEFrameShell::shared().containerControllr();
  switch (link.kind) {
    case LinkKind::Load:
      return;
    case LinkKind::ScoreBridge:
      // The link is only a signal; the score itself is the result of the page's own getRelscore()
      // script.
      if (webView_) uploadScoreToServer(webView_->stringByEvaluatingJavaScriptFromString("getRelscore();"));
      return;
    case LinkKind::OpenApplication:
    case LinkKind::AppStore:
      // The screen closes only when another application has taken the address; otherwise it stays,
      // with the notice from openOutside.
      if (openOutside(link.value)) popSelf();
      return;
    case LinkKind::Video:
      // Only web addresses play; the page builds its own markup around them.
      if (!base::isWebAddress(link.value)) return;
      // Created by class name, so this screen needs only the ZAWebVideoPresenting interface. No
      // kWebVideo_Param_Int_Type is sent, and the video page plays a file inline only for type
      // -203.
      if (auto video = base::ClassRegistry::createAs<ZAWebVideoPresenting>("ZAWebVideoViewController"))
        video->presentFromController(container,
                                     base::Dictionary::make({{"kWebVideo_Param_Str_Link", link.value}}));
      return;
    case LinkKind::Profile:
      if (auto user = ZAPhotoAdvertViewController::getProfileDictionary(link.value); user && stack)
        stack->pushWidget(this, "ZAProfileViewController", base::Value(user), true);
      return;
    case LinkKind::PictureDetail: {
      // Logged before the link is read, so a picture that then cannot be opened is recorded too.
      ZALogService::sharedInstance().addLog(
          112, std::string("see"),
          ZEJson::jsonWithObject(data()).getJsonForKey("argJson").getStringForKey("id"));
      auto photo = ZAPhotoAdvertViewController::getPicDetailViewController(link.value);
      if (!photo || !stack) return;
      // The final screen takes a list, so the single photo goes in as an array of one, with its
      // user repeated beside it.
      stack->pushWidget(
          this, "ZAPhotoFinalController",
          base::Value(base::Dictionary::make({{"photos", base::Array::make({base::Value(photo)})},
                                              {"user", photo->get("user")},
                                              {"canForward", "1"},
                                              {"needRefresh", "1"}})),
          true);
      return;
    }
    case LinkKind::ShareRecord: {
      std::string content =
          ZAPhotoAdvertViewController::getValueFromUrlRequest(link.value, "content").value_or("");
      // A missing content and one that cannot be decoded both end as empty text, so the record
      // page still opens.
      content = Utils::urlDecodeValue(content).value_or("");
      std::string picture =
          ZAPhotoAdvertViewController::getValueFromUrlRequest(link.value, "pic").value_or("");
      // Only a web address is passed on as a picture; anything else is dropped and the text goes
      // alone.
      if (!base::isWebAddress(picture)) picture.clear();
      if (container) ZAWriteRecordController::presentFromControllerContent(container, content, picture);
      return;
    }
  }
}

bool ZAWebViewController::openOutside(const std::string& url) {
  if (ui::Application::shared().openURL(url)) return true;
  ZALumapaneHelper::buildTextHUB(kNothingOpens)->flashInKeyWindow(1.5);
  return false;
}

void ZAWebViewController::popSelf() {
  if (context()) context()->popWidget(this, true);
}

void ZAWebViewController::webViewDidStartLoad(ui::WebView&) {
  // A placeholder title for the time of loading; both the finished and the failed load replace it
  // with the page's title.
  if (autoTitle()) navigationItem()->setTitle("正在加载");
  isLoading_ = true;
  updateUI();
}

void ZAWebViewController::webViewDidFinishLoad(ui::WebView&) {
  if (autoTitle()) showPageTitle();
  isLoading_ = false;
  updateUI();
}

void ZAWebViewController::didFailLoadWithError(ui::WebView&, const base::Error&) {
  if (autoTitle()) showPageTitle();
  // A failure also has to end the loading state, or the refresh button would stay hidden and the
  // user could not try again.
  isLoading_ = false;
  updateUI();
}

// ---- Buttons ----

void ZAWebViewController::backButtonPressed() {
  if (webView_) webView_->goBack();
  updateUI();
}

void ZAWebViewController::forwardButtonPressed() {
  if (webView_) webView_->goForward();
  updateUI();
}

void ZAWebViewController::refreshButtonPressed() {
  if (webView_) webView_->reload();
  updateUI();
}

void ZAWebViewController::updateUI() {
  // Buttons and web view are created and dropped together, so this one test covers them all.
  if (!webView_) return;
  backButton_->setEnabled(webView_->canGoBack());
  forwardButton_->setEnabled(webView_->canGoForward());
  refreshButton_->setHidden(isLoading_);
  activityIndicatorView_->setHidden(!isLoading_);
}

void ZAWebViewController::shareButtonPressed() {
  // A null action means there is nothing to log for this application id; the sheet opens either
  // way.
  if (const char* action = gameShareAction(dataText("WEB_VIEW_APP_ID")))
    ZALogService::sharedInstance().recordGameShare(std::string(action));
  std::vector<std::string> buttons = {"写记录分享"};
  // Pushed second, because clickedButtonAtIndex expects it at first + 1.
  if (_isNeedShareToWeixinFriendCircle()) buttons.push_back("分享到微信朋友圈");
  shareSheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "", buttons);
  ui::View* host = view()->window() ? static_cast<ui::View*>(view()->window()) : view().get();
  shareSheet_->showInView(*host);
}

void ZAWebViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  int first = sheet.firstOtherButtonIndex();
  if (index == first) {
    shareAsRecord();
  } else if (index == first + 1 && _isNeedShareToWeixinFriendCircle()) {
    // The condition is tested again, so an index of first + 1 from a sheet without the Weixin
    // button does nothing.
    _shareToWeixinFriendCircle();
  }
}

void ZAWebViewController::shareAsRecord() {
  ZALogService::sharedInstance().recordBrowser(std::string("record"));
  auto container = ZEFrameShell::shared().containerControllr();
  if (!container) return;
  std::string current = webView_ ? webView_->requestURL() : std::string();
  // The web view's address only shows whether a page is there at all; without one the record page
  // opens empty.
  if (current.empty()) {
    ZAWriteRecordController::presentFromController(container);
    return;
  }
  // Starts from the address the screen was opened with, even when the user has since followed
  // links. publicAddress turns a signed entry into its public page, so the user's id and token
  // stay out of the record.
  std::string text = "#分享链接#" + ZAWapAgent::publicAddress(weburl_);
  if (text.find("verify=") != std::string::npos && text.find("tavelo") != std::string::npos)
    if (auto page = base::Url::parse(current); page && !page->query.empty())
      text = base::replaceAll(text, page->query, "");
  ZAWriteRecordController::presentFromControllerTopic(container, text);
}
