#pragma once

// The web video page: a link played in a modal page with its own title bar (back
// and share), hidden behind a spinner until the video can be seen. Opened by its
// class name over the whole application with {"kWebVideo_Param_Str_Link",
// "kWebVideo_Param_Int_Type"}. Kind -203 is a video file played inline in a page
// made here, whose playback start ("http://ze_video/") reveals it; any other kind
// loads the link as a page. Only http and https links are played; the link goes
// into the page's markup escaped.

#include <memory>
#include <string>

#include "frame/Model2UICommonAction.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

class ZAActivityIndicatorView;
class ZAWebVideoViewController;

class ZAWebVideoViewControllerDelegate {
 public:
  virtual ~ZAWebVideoViewControllerDelegate() = default;
  virtual void videoControllerWillAppear(ZAWebVideoViewController&) {}
  virtual void videoControllerWillDisAppear(ZAWebVideoViewController&) {}
  virtual void videoControllerDidDisAppear(ZAWebVideoViewController&) {}
  virtual void videoControllerDidCancel(ZAWebVideoViewController&) {}
};

class ZAWebVideoViewController : public ui::ViewController,
                                 public ZAWebVideoPresenting,
                                 public ui::WebViewDelegate,
                                 public ui::ActionSheetDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  static constexpr int kInlineVideo = -203;
  static constexpr double kTitleBarHeight = 44;
  static constexpr const char* kPlayingPrefix = "http://ze_video/";

  // Takes the data and presents this page modally (animated) over `from`.
  void presentFromController(const std::shared_ptr<ui::ViewController>& from,
                             const base::DictionaryRef& data) override;
  // The inline page of a video link: its markup, with the link escaped.
  static std::string videoPage(const std::string& link, int width, int height);

  void setDelegate(std::weak_ptr<ZAWebVideoViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const base::DictionaryRef& data() const { return data_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void loadVideo();
  void backAction();
  void shareButtonPressed();
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

  bool shouldStartLoad(ui::WebView& web, const ui::WebRequest& request, ui::WebNavigationType type) override;
  void webViewDidFinishLoad(ui::WebView& web) override;
  void didFailLoadWithError(ui::WebView& web, const base::Error& error) override;

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ZAActivityIndicatorView>& spinner() const { return spinner_; }
  const std::shared_ptr<ui::ActionSheet>& shareSheet() const { return shareSheet_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  int kind() const;
  std::string link() const;
  void reveal();
  template <class F>
  void tellDelegate(F f) {
    if (auto d = delegate_.lock()) f(*d);
  }

  base::DictionaryRef data_ = base::Dictionary::make();
  std::weak_ptr<ZAWebVideoViewControllerDelegate> delegate_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::View> titleBar_;
  std::shared_ptr<ZAActivityIndicatorView> spinner_;
  std::shared_ptr<ui::ActionSheet> shareSheet_;
  base::ScopedObservation webDelegation_;
};
