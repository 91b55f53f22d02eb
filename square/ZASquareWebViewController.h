#pragma once

// A web page of the square (registry id "ZASquareWebViewController"), opened with
// {"SQUARE_WEB_VIEW_URL", "SQUARE_WEB_VIEW_DISPLAY_TITLE"}: the page under a
// loading overlay, with a reload button. From the service's own pages,
// "extern://application.open=" hands an app's address to the system and closes
// the page once the app opens (when nothing opens it the page stays and says so),
// and "extern://video=" opens the video page; App Store links go to the system from
// any page, alike. Other "extern://" links do nothing.

#include <memory>

#include "frame/ZEBaseViewController.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/WebView.h"

namespace ui {
class ProgressHUD;
}

class ZASquareWebViewController : public ZEBaseViewController, public ui::WebViewDelegate {
 public:
  ~ZASquareWebViewController() override;

  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;
  void refreshButtonPressed();

  bool shouldStartLoad(ui::WebView& web, const ui::WebRequest& request, ui::WebNavigationType type) override;
  void webViewDidFinishLoad(ui::WebView&) override { hideLoading(true); }
  void didFailLoadWithError(ui::WebView&, const base::Error&) override { hideLoading(true); }

  const std::shared_ptr<ui::WebView>& squareWebView() const { return squareWebView_; }
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  void hideLoading(bool animated);

  std::shared_ptr<ui::WebView> squareWebView_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  base::ScopedObservation webDelegation_;
};
