/*
 * Shows a campaign's web page and turns special links in it into native screens. The arguments
 * supply the page address, id and title; widgetWillShow starts the load, and each navigation then
 * passes through shouldStartLoad to handleLink. That method either lets the page go on or cuts the
 * link into checked values and pushes a profile or photo screen. A loading indicator and an upload
 * listener are set up in viewDidLoad and taken down again on unloading or destruction.
 */
#include "feed/ZAPhotoAdvertViewController.h"

#include "core/Utils.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEJson.h"
#include "core/ZEUploadQueueItem.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "feed/FeedElements.h"
#include "frame/ZAComposerLaunching.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Strings.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/ProgressHUD.h"

TAVELO_REGISTER_CLASS(ZAPhotoAdvertViewController);

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The scheme, host and port of a web address ("" when it has none).
std::string originOf(const std::string& url) {
  // With "http" before the "://", scheme is 4 and the search for the next slash starts at 7, the
  // first character of the host, past the two slashes of the scheme. If no slash follows, end is
  // npos and the whole text is returned.
  std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return "";
  std::size_t end = url.find('/', scheme + 3);
  return url.substr(0, end);
}

}  // namespace

ZAPhotoAdvertViewController::ZAPhotoAdvertViewController() = default;

ZAPhotoAdvertViewController::~ZAPhotoAdvertViewController() {
  // The indicator sits in the key window, not in this screen's view, so it wouldn't go away along
  // with the view.
  if (loadingView_) loadingView_->hide(false);
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
}

// Reads the arguments afresh on each call, so the id, the title and the address follow whatever
// data() holds at that time.
std::string ZAPhotoAdvertViewController::argText(const char* key) const {
  ZEJson args = ZEJson::jsonWithObject(data()).getJsonForKey("argJson");
  return args.getStringForKey(key);
}

std::string ZAPhotoAdvertViewController::campaignId() const { return argText("id"); }

void ZAPhotoAdvertViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  auto root = view();
  advertWebView_ = std::make_shared<ui::WebView>(root->bounds());
  advertWebView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // Kept as a member because the web view reports to this controller only as long as the
  // observation lives.
  webDelegation_ = base::delegation(advertWebView_, this);
  root->addSubview(advertWebView_);

  auto camera = ZANavigationButtonHelper::createNavView(
      FeedElements::bundleImage("profile_btn_photograph@2x.png"), {0, 3, 0, -3}, 2, this,
      base::weakly(this, &ZAPhotoAdvertViewController::photoButtonPressed));
  navigationItem()->setRightBarViewItem(camera);
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在加载");
  if (loadingView_) loadingView_->showInKeyWindow();
  // Registered under this controller as target, which is how viewDidUnload and the destructor
  // remove it; the weak callback doesn't keep the controller alive.
  ZAUtils_EventBus::addEventListener(
      ZEUploadQueueItemsManager::kNewStateChangeEvent, this,
      base::weakly(this, [](ZAPhotoAdvertViewController& me, const base::Notification& n) {
        me.uploadQueueStateChange(n.object);
      }));
}

void ZAPhotoAdvertViewController::viewDidUnload() {
  hideLoading();
  // The delegation ends before the web view is released, the reverse of the order in viewDidLoad.
  webDelegation_.reset();
  advertWebView_.reset();
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  ZEBaseViewController::viewDidUnload();
}

bool ZAPhotoAdvertViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  view();
  // The id is appended with "&", so the address must already have a query: one ending in "?a=1"
  // with campaign id 7 ends in "?a=1&id=7". The prefix test is case-sensitive.
  std::string url = argText("url");
  // Only web pages load; the view refuses anything else by itself as well.
  if (advertWebView_ && (startsWith(url, "http://") || startsWith(url, "https://")))
    advertWebView_->loadRequest({url + "&id=" + campaignId()});
  return true;
}

void ZAPhotoAdvertViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  navigationItem()->setTitle(argText("title"));
}

void ZAPhotoAdvertViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  hideLoading();
  // Replaces the campaign page with an empty one, so it doesn't go on running in a controller that
  // is still held after the pop.
  if (advertWebView_) advertWebView_->loadHTMLString("");
}

// May be called any number of times: finishing, failing, popping and unloading all come here, and
// after the first call the pointer is empty.
void ZAPhotoAdvertViewController::hideLoading() {
  if (loadingView_) loadingView_->hide(false);
  loadingView_.reset();
}

void ZAPhotoAdvertViewController::webViewDidFinishLoad(ui::WebView&) { hideLoading(); }

void ZAPhotoAdvertViewController::didFailLoadWithError(ui::WebView&, const base::Error&) { hideLoading(); }

bool ZAPhotoAdvertViewController::shouldStartLoad(ui::WebView&, const ui::WebRequest& request,
                                                  ui::WebNavigationType) {
  return handleLink(request.url);
}

// Looks for the markers anywhere in the address, the profile one first. A marked link answers
// false even if its values fail the check or there is no stack, so the web view never tries to
// open an "extern" address itself.
bool ZAPhotoAdvertViewController::handleLink(const std::string& url) {
  auto* stack = context();
  if (url.find(kProfileLink) != std::string::npos) {
    if (auto user = getProfileDictionary(url); user && stack)
      stack->pushWidget(this, "ZAProfileViewController", user);
    return false;
  }
  if (url.find(kPictureLink) != std::string::npos) {
    // Logged before the values are checked, so a link that opens no screen is counted too.
    ZALogService::sharedInstance().addLog(112, "see", campaignId());
    auto photo = getPicDetailViewController(url);
    if (!photo || !stack) return false;
    // A relative avatar is on the campaign page's own host.
    auto user = photo->get("user").dictionaryValue();
    std::string logo(user->get("UNIVIEW_USER_LOGO").stringValue());
    // A logo of "/a/b.png" gets the scheme and host of the campaign address put in front; a full
    // web address or an empty logo stays as it is.
    if (startsWith(logo, "/")) user->set("UNIVIEW_USER_LOGO", originOf(argText("url")) + logo);
    stack->pushWidget(this, "ZAPhotoFinalController",
                      base::Dictionary::make({{"photos", base::Array::make({photo})},
                                              {"user", user},
                                              {"canForward", "1"},
                                              {"needRefresh", "1"}}));
    return false;
  }
  return true;
}

namespace {

// The text after the key and its separator, up to the next ",", as it stands.
std::optional<std::string> rawValue(const std::string& link, const std::string& key) {
  // An empty key would match at position 0, so it counts as absent.
  if (link.empty() || key.empty()) return std::nullopt;
  // The added comma ends the last value like the others. In "fuid=12,pid=7" the key "pid" is at 8,
  // start is 12 and the added comma is at 13, which gives "7".
  std::string text = link + ",";
  std::size_t at = text.find(key);
  if (at == std::string::npos) return std::nullopt;
  std::size_t start = at + key.size() + 1;
  // Searches from the separator's place, not from start, so a key without a value doesn't take in
  // the next field: for "pid,fuid=3" end is 3 and start is 4, and the result is empty.
  std::size_t end = text.find(',', at + key.size());
  // A key that ends at the added "," (or is one) has nothing after it.
  if (end == std::string::npos || start > end) return std::string();
  return text.substr(start, end - start);
}

// Only these free texts are decoded; other values are used exactly as they stand in the link.
bool decoded(const std::string& key) { return key == "fname" || key == "albumtitle"; }

}  // namespace

// Cuts at the commas first and decodes afterwards, so an encoded comma stays inside its value:
// "A%2CB" becomes "A,B". An empty result can mean a missing key or a text that didn't decode.
std::optional<std::string> ZAPhotoAdvertViewController::getValueFromUrlRequest(const std::string& link,
                                                                               const std::string& key) {
  auto value = rawValue(link, key);
  if (!value || !decoded(key)) return value;
  return Utils::urlDecodeValue(*value);
}

namespace {

// The values of a link, each checked: ids are digits, a star mark is digits when
// given, an avatar is a web address or a path on the page's host, and encoded
// texts decode. Nothing when one fails.
base::DictionaryRef checkedValues(const std::string& link, std::initializer_list<const char*> ids,
                                  std::initializer_list<const char*> keys) {
  auto out = base::Dictionary::make();
  for (const char* key : ids) {
    std::string v = ZAPhotoAdvertViewController::getValueFromUrlRequest(link, key).value_or("");
    if (!base::isDigits(v)) return nullptr;
    out->set(key, v);
  }
  for (const char* key : keys) {
    auto raw = rawValue(link, key);
    auto v = ZAPhotoAdvertViewController::getValueFromUrlRequest(link, key);
    // Tells the two kinds of empty result apart: a key that is present but didn't decode rejects
    // the link, while a missing one becomes an empty text below.
    if (raw && !v) return nullptr;
    std::string value = v.value_or("");
    if (std::string(key) == "isstar" && !value.empty() && !base::isDigits(value)) return nullptr;
    // A path starting with "//" is refused because it would name another host, not a place on the
    // page's own.
    if (std::string(key) == "flogo" && !value.empty() && !startsWith(value, "http://") &&
        !startsWith(value, "https://") && !(startsWith(value, "/") && !startsWith(value, "//")))
      return nullptr;
    // Missing optional keys are stored as empty texts, so userOf and the photo dictionary find
    // each key they read.
    out->set(key, value);
  }
  return out;
}

// Renames the link's keys to those the pushed screens receive; profile and photo links share it,
// so both carry a user of the same form.
base::DictionaryRef userOf(const base::Dictionary& v) {
  return base::Dictionary::make({{"UNIVIEW_USER_UID", v.get("fuid")},
                                 {"UNIVIEW_USER_NAME", v.get("fname")},
                                 {"UNIVIEW_USER_TYPE", v.get("isstar")},
                                 {"UNIVIEW_USER_LOGO", v.get("flogo")}});
}

}  // namespace

base::DictionaryRef ZAPhotoAdvertViewController::getProfileDictionary(const std::string& link) {
  auto v = checkedValues(link, {"fuid"}, {"fname", "flogo", "isstar"});
  return v ? userOf(*v) : nullptr;
}

// One bad value rejects the whole link, the user's part included, so handleLink never gets a photo
// without its user.
base::DictionaryRef ZAPhotoAdvertViewController::getPicDetailViewController(const std::string& link) {
  auto v = checkedValues(link, {"fuid", "pid", "albumid"}, {"fname", "flogo", "isstar", "albumtitle"});
  if (!v) return nullptr;
  return base::Dictionary::make({{"albumid", v->get("albumid")},
                                 {"albumname", v->get("albumtitle")},
                                 {"index", "0"},
                                 {"pid", v->get("pid")},
                                 {"user", userOf(*v)}});
}

// The campaign travels in the action name: id 7 gives "act_uploadphoto_7".
void ZAPhotoAdvertViewController::photoButtonPressed() {
  ZAComposerLaunching::launch("ZAAlbumController", ZEFrameShell::shared().containerControllr(),
                              base::Dictionary::make({{"act", "act_uploadphoto_" + campaignId()}}));
}

// Runs for each state change in the queue and filters here. The item's description must contain
// "图片" (picture) and its status must be success; the campaign isn't compared, so any finished
// picture upload reloads the page.
void ZAPhotoAdvertViewController::uploadQueueStateChange(const base::Value& object) {
  auto item = object.objectAs<ZEUploadQueueItem>();
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  if (!item || !queue) return;
  auto info = queue->getUploadItemInfo(item);
  if (!info || info->description().find("图片") == std::string::npos) return;
  if (item->status() == ZEUploadQueueItem::kSucceeded && advertWebView_) advertWebView_->reload();
}
