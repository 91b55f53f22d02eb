#pragma once

// A photo campaign: the campaign's web page in a screen of its own. The page's own
// links open a user's profile ("extern://profile,...") or a photo's detail page
// ("extern://picturedetail,..."); the camera button joins the campaign through the
// photo upload composer, and the page reloads when a picture upload has gone
// through. Opened by registry id "ZAPhotoAdvertViewController" with {"argJson":
// {"url", "id", "title", ...}}.
//
// Link values come from the page: each is decoded once and checked (ids are
// digits, pictures are web addresses) before a screen opens.

#include <memory>
#include <optional>
#include <string>

#include "frame/ZEBaseViewController.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Value.h"
#include "platform/ui/WebView.h"

namespace ui {
class ProgressHUD;
}

class ZAPhotoAdvertViewController : public ZEBaseViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kProfileLink = "extern://profile";
  static constexpr const char* kPictureLink = "extern://picturedetail";

  ZAPhotoAdvertViewController();
  ~ZAPhotoAdvertViewController() override;

  void viewDidLoad() override;
  void viewDidUnload() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetDidPop() override;

  // --- Web view ---
  bool shouldStartLoad(ui::WebView& web, const ui::WebRequest& request, ui::WebNavigationType type) override;
  void webViewDidFinishLoad(ui::WebView& web) override;
  void didFailLoadWithError(ui::WebView& web, const base::Error& error) override;

  // Whether the page may load `url`; the campaign's own links open screens instead.
  bool handleLink(const std::string& url);
  void photoButtonPressed();
  // An upload-queue item changed its state.
  void uploadQueueStateChange(const base::Value& item);

  // The value of `key` in a link: after the key and its separator, up to the next
  // ","; "fname" and "albumtitle" percent-decoded once. Nothing when absent.
  static std::optional<std::string> getValueFromUrlRequest(const std::string& link, const std::string& key);
  // The user and photo of a link; nothing when a value fails its check.
  static base::DictionaryRef getProfileDictionary(const std::string& link);
  static base::DictionaryRef getPicDetailViewController(const std::string& link);

  std::string campaignId() const;
  const std::shared_ptr<ui::WebView>& advertWebView() const { return advertWebView_; }
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }

 private:
  void hideLoading();
  std::string argText(const char* key) const;

  std::shared_ptr<ui::WebView> advertWebView_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  base::ScopedObservation webDelegation_;
};
