#pragma once

// Registration on the service's mobile web page, in a web view. The page hands a
// freshly made account back with a navigation to
// "<domain scheme>://registerAutoLogin?account=..&oauth_token=..&oauth_token_secret=..&uid=..",
// which is taken only from a page of the configured web host and only with a uid.

#include <memory>
#include <string>

#include "platform/base/Value.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

class RegisterWebViewController;

class RegisterWebViewDelegate {
 public:
  virtual ~RegisterWebViewDelegate() = default;
  // userInfo: the signal's query, or null for a signal without one.
  virtual void registerWebViewControllerRegisterSucc(RegisterWebViewController&,
                                                     const base::DictionaryRef& userInfo) = 0;
  virtual void registerWebViewControllerCancel(RegisterWebViewController&) = 0;
};

class RegisterWebViewController : public ui::ViewController, public ui::WebViewDelegate {
 public:
  // Escape and the mouse's back button: as the cancel button.
  bool backOrCancel() override;
  // The scheme of the page's signal: the service's domain written as a scheme.
  static constexpr const char* kSignalScheme = "tavelo.com";
  static constexpr const char* kSignalHost = "registerAutoLogin";

  RegisterWebViewDelegate* delegate() const { return delegate_; }
  void setDelegate(RegisterWebViewDelegate* delegate) { delegate_ = delegate; }
  ui::WebView* webView() const { return webView_.get(); }

  // The registration page: the web host's "/reg/reg_client.php?id=ze-" with the
  // first five characters of the client type when it has at least six.
  static std::string registerPageUrl(const std::string& clientType);
  // Whether a page at `pageUrl` may sign the user in: it is on the configured web
  // host (scheme, host and port alike, so https where the host has it).
  static bool isTrustedPage(const std::string& pageUrl);

  void cancel();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool shouldStartLoad(ui::WebView&, const ui::WebRequest& request, ui::WebNavigationType) override;

 private:
  RegisterWebViewDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::WebView> webView_;
};
