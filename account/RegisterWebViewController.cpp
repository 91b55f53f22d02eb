/*
 * Runs registration as a web page and turns the page's closing signal into a delegate call. The
 * page is loaded afresh whenever the view appears and cleared once it is gone. In between,
 * shouldStartLoad looks at navigations, lets ordinary ones through and stops those that carry the
 * signal, after checking which page is showing. Success and cancelling both go to the delegate,
 * which also has to close the screen.
 */
#include "account/RegisterWebViewController.h"

#include "account/AccountViews.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(RegisterWebViewController);

namespace {

struct Origin {
  std::string scheme, host;
  bool valid = false;
  // An invalid origin equals nothing, not even another invalid one. So if the configured web host
  // can't be parsed, no page counts as trusted.
  bool operator==(const Origin& o) const { return valid && o.valid && scheme == o.scheme && host == o.host; }
};

// Scheme and authority (host and port), lower-cased; the path does not matter.
Origin originOf(const std::string& url) {
  Origin o;
  std::size_t colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return o;
  o.scheme = url.substr(0, colon);
  std::size_t start = colon + 3;
  // The host ends at the first slash, question mark or hash, or at the end of the text. A port
  // stays part of it: "Web:8080/reg" gives "web:8080", which differs from "web".
  std::size_t end = url.find_first_of("/?#", start);
  o.host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // No user information: "http://host@elsewhere" is elsewhere.
  if (o.host.empty() || o.host.find('@') != std::string::npos) return o;
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values, which bytes above 127 can be.
  for (auto* part : {&o.scheme, &o.host})
    for (auto& c : *part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  o.valid = true;
  return o;
}

}  // namespace

std::string RegisterWebViewController::registerPageUrl(const std::string& clientType) {
  // A client type "abcdef" gives "id=ze-abcde"; "abcde" is too short and leaves the query empty,
  // so the address ends in the question mark.
  std::string query = clientType.size() >= 6 ? "id=ze-" + clientType.substr(0, 5) : "";
  return ZAConfigs::sharedInstance().webHostStr() + "/reg/reg_client.php?" + query;
}

bool RegisterWebViewController::isTrustedPage(const std::string& pageUrl) {
  return originOf(pageUrl) == originOf(ZAConfigs::sharedInstance().webHostStr());
}

void RegisterWebViewController::viewDidLoad() {
  using namespace account_views;
  auto v = view();
  v->setBackgroundColor(gfx::Color::white());
  const double width = v->bounds().width();
  webView_ =
      std::make_shared<ui::WebView>(gfx::Rect(0, kBarHeight, width, v->bounds().height() - kBarHeight));
  webView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  webView_->setDelegate(this);
  v->addSubview(webView_);
  v->addSubview(redBar(width, titleLabel("注册"),
                       imageBarButton("global_btn_cancel@2x.png", [this] { cancel(); }), nullptr));
}

void RegisterWebViewController::viewWillAppear(bool) {
  webView_->stopLoading();
  webView_->loadRequest({registerPageUrl(ZAConfigs::APP_CTYPE), 30});
  account_views::shiftUnderStatusBar(*view());
}

void RegisterWebViewController::viewDidDisappear(bool) {
  // No page keeps running behind the login screen.
  webView_->stopLoading();
  webView_->loadHTMLString("");
  webView_->loadRequest({"about:blank", 30});
}

bool RegisterWebViewController::shouldStartLoad(ui::WebView& web, const ui::WebRequest& request,
                                                ui::WebNavigationType) {
  const std::string prefix = std::string(kSignalScheme) + "://" + kSignalHost;
  // The prefix must be the whole host name: the text ends there or goes on with "?" or "/". A
  // longer name such as "registerAutoLogin2" is therefore loaded as an ordinary navigation.
  if (request.url.compare(0, prefix.size(), prefix) != 0 ||
      (request.url.size() > prefix.size() && request.url[prefix.size()] != '?' &&
       request.url[prefix.size()] != '/'))
    return true;
  // A signal signs the user in: only the service's own pages may send one, and
  // only with the account's uid.
  if (!isTrustedPage(web.requestURL())) return false;
  std::size_t q = request.url.find('?');
  base::DictionaryRef info =
      q == std::string::npos ? nullptr : Utils::parseURLKeyValues(request.url.substr(q + 1));
  // A missing query and one that yields no keys are treated alike and reach the delegate as null.
  // Once there are keys, a non-empty text uid is required, or the signal is dropped.
  if (info && info->empty()) info = nullptr;
  if (info && !(info->get("uid").isString() && !info->get("uid").stringValue().empty())) return false;
  if (delegate_) delegate_->registerWebViewControllerRegisterSucc(*this, info);
  // The signal is a message and not a page, so its navigation is refused after delivery too.
  return false;
}

bool RegisterWebViewController::backOrCancel() {
  // The view gets the first chance to use the key; cancel() runs if it had no use for it. Either
  // way the key counts as handled.
  if (!backOrCancelInView()) cancel();
  return true;
}

void RegisterWebViewController::cancel() {
  if (delegate_) delegate_->registerWebViewControllerCancel(*this);
}
