#pragma once

// The in-app browser (registry id "ZAWebViewController"): a web view with a bottom
// toolbar (back, forward, refresh with a spinner) and a share button. Opened with
// {"webUrl", "webTitle", "zoom", "autoTitle"} and, from the game list,
// {"shareWeixinFriendCircle", "WEB_VIEW_APP_ID"}; "argJson" {"id"} names the
// usage-log value of a picture link.
//
// Pages talk to the client through links of its own schemes, read before a load:
// a game's score ("objc:getRelscore"), another app ("extern://application.open=";
// the browser closes once the app opens, and stays saying so when nothing does),
// a video ("extern://video="), a profile ("extern://profile"), a photo
// ("extern://picturedetail") and a record to write ("partnerextern://share/record/").
// They count only at the start of a link and only from the service's own pages
// (the API host and the web site); from any other page they go to the web view,
// which refuses them. App Store links go to the system from any page.
//
// A page of the web site's games ("<web host>/game...") is a game: it gets a
// device hint in its address, the game's configuration, a "排行" button to its
// ranking, and its score upload with a result alert (ZAWebViewController_Game.cpp).
// Games opened from the game list may be shared to WeChat moments; only the
// answer to that very share brings its reward.
//
// What leaves the client of the address (records, scores, rankings) is its public
// form: a signed entry address loses the user's id, token and signature.

#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/ScopedObservation.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/WebView.h"

class ZAActivityIndicatorView;
class ZATiledImageView;

class ZAWebViewController : public ZEBaseViewController,
                            public ui::WebViewDelegate,
                            public ZEDataObserver,
                            public ui::ActionSheetDelegate,
                            public ui::AlertViewDelegate,
                            public ui::ImageDownloaderDelegate,
                            public services::OutsideKit::Listener {
 public:
  static constexpr double kToolbarHeight = 44;
  static constexpr const char* kOpenPrefix = "extern://application.open=";
  static constexpr const char* kVideoPrefix = "extern://video=";
  static constexpr const char* kProfilePrefix = "extern://profile";
  static constexpr const char* kPicturePrefix = "extern://picturedetail";
  static constexpr const char* kPartnerPrefix = "partnerextern://";
  static constexpr const char* kShareRecordPrefix = "share/record/";
  static constexpr const char* kStoreWebPrefix = "https://itunes.apple.com/";
  static constexpr const char* kStoreSchemePrefix = "itmss://itunes.apple.com/";
  // Said when an app or store link finds nothing on this system to open it.
  static constexpr const char* kNothingOpens = "没有可以打开这个链接的应用";
  // The moments share's title when the server gives none.
  static constexpr const char* kDefaultShareTitle =
      "桔瓦游戏：偷菜、城市等大翻新喽~想知道有什么？快来体验吧~ ";

  // What a link asks for; the first rule that matches wins.
  enum class LinkKind {
    Load,
    ScoreBridge,
    OpenApplication,
    AppStore,
    Video,
    Profile,
    PictureDetail,
    ShareRecord
  };
  struct Link {
    LinkKind kind = LinkKind::Load;
    std::string value;  // the app's or video's address, the record's link text
  };
  static Link readLink(const std::string& url, bool fromServicePage);
  // A page of the API host or of the web site in use.
  static bool isServicePage(const std::string& url);
  // A page of the web site's games.
  static bool isGamePage(const std::string& url);
  // The address a game loads: the device hint "from=iOS4" (screens of at most 960
  // pixels) or "from=iOS5", after "?" or, when the address has a query, "&".
  static std::string gameAddress(const std::string& url, double screenPixelHeight);
  // The score alert's message: the first "score" and then the first "number" of
  // the template replaced by the answer's values.
  static std::string scoreMessage(const std::string& shareMessage, const ZEJson& userInfo);
  // The usage-log action of a game's moments share, for the games counted (else null).
  static const char* gameShareAction(const std::string& appId);
  // Hands an app or store link to the system: true when something opened it;
  // otherwise says so in the key window, and the page stays.
  static bool openOutside(const std::string& url);

  ZAWebViewController();
  ~ZAWebViewController() override;

  // Keeps "webUrl" as the address the screen was opened with.
  void setData(base::Value data) override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  // --- Web view ---
  bool shouldStartLoad(ui::WebView& web, const ui::WebRequest& request, ui::WebNavigationType type) override;
  void webViewDidStartLoad(ui::WebView& web) override;
  void webViewDidFinishLoad(ui::WebView& web) override;
  void didFailLoadWithError(ui::WebView& web, const base::Error& error) override;

  // --- Buttons ---
  void backButtonPressed();
  void forwardButtonPressed();
  void refreshButtonPressed();
  void shareButtonPressed();
  void updateUI();

  // --- Share sheet and score alert ---
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

  // --- Games ---
  void loadRequest();
  void gotoRankingList();
  void uploadScoreToServer(const std::string& score);
  void processAlert(const ZEJson& userInfo);
  bool _isNeedShareToWeixinFriendCircle() const;
  void _requestWXFriendCircleShareInfo();
  void _requestWXFriendCircleShareGift();
  ZEJson _getWXFriendCircleShareInfoJson();
  ZEJson _getWXFriendCircleShareGiftsJson();
  void _shareToWeixinFriendCircle();
  void _onWeixinResp(const base::Value& response);
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>&, const base::Error&) override {}
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  void kitCallFailed(services::OutsideKit& kit, const std::string& call,
                     services::OutsideKit::Failure) override;

  // --- State ---
  const std::string& weburl() const { return weburl_; }
  bool isLoading() const { return isLoading_; }
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<ui::Button>& forwardButton() const { return forwardButton_; }
  const std::shared_ptr<ui::Button>& refreshButton() const { return refreshButton_; }
  const std::shared_ptr<ZAActivityIndicatorView>& activityIndicatorView() const {
    return activityIndicatorView_;
  }
  const std::shared_ptr<ui::ActionSheet>& shareSheet() const { return shareSheet_; }
  const std::shared_ptr<ui::AlertView>& scoreAlert() const { return scoreAlert_; }
  const ZEJson& configJson() const { return configJson_; }
  const gfx::Image& shareImage() const { return shareImage_; }
  // The transaction of the moments share waiting for its answer ("" when none).
  const std::string& pendingShare() const { return pendingShare_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::string dataText(const char* key) const;
  bool dataFlag(const char* key) const;
  bool autoTitle() const { return dataFlag("autoTitle"); }
  void showPageTitle();
  void observe(const char* category);
  void sendGameTask(const char* category, base::DictionaryRef args);
  void popSelf();
  void act(const Link& link);
  void shareAsRecord();
  void setUpGameBar();

  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ZATiledImageView> bottomBgImageView_;
  std::shared_ptr<ui::Button> backButton_, forwardButton_, refreshButton_;
  std::shared_ptr<ZAActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<ui::ActionSheet> shareSheet_;
  std::shared_ptr<ui::AlertView> scoreAlert_;
  std::string weburl_;
  ZEJson configJson_;
  gfx::Image shareImage_;
  std::string pendingShare_;
  bool isLoading_ = false;
  base::ScopedObservation webDelegation_;
  base::ScopedObservation weixinObservation_;
};
