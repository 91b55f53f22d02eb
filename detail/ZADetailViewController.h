#pragma once

// The page of one repaste or one diary: the server's HTML of the item in a web
// view, with native actions around it. A repaste page likes, re-shares, votes for
// an opinion (the tag strip under the HTML, or one typed in the bar), opens the
// opinions screen, shares others' repastes to the chat kits and deletes the
// user's own; a diary page likes, opens the comment screen and deletes the user's
// own. Open data: {"repasteId" or "diaryId", "fuid", "repasteTitle" or
// "diaryTitle", "image", "haveRepasted"}; a non-empty "repasteId" makes a repaste
// page.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "detail/TagButton.h"
#include "detail/Ugc.h"
#include "frame/ShareActionSheet.h"
#include "frame/ZEBaseViewController.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Timer.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

class ZEImageView;
class ZATiledImageView;

class ZADetailViewController : public ZEBaseViewController,
                               public ZEDataObserver,
                               public ui::WebViewDelegate,
                               public ui::ScrollViewDelegate,
                               public ZAUICommentInputDelegate,
                               public ShareActionSheetDelegate,
                               public ui::ActionSheetDelegate,
                               public ui::AlertViewDelegate,
                               public UgcDelegate,
                               public services::OutsideKit::Listener {
 public:
  enum ViewState { kDiaryPage = 0, kRepastePage = 1 };
  // Where a link of the page goes.
  enum class LinkAction { LoadInPlace, OpenOutside, Video, Browser, Refused };
  static constexpr const char* kOpenPrefix = "extern://application.open=";
  static constexpr const char* kVideoPrefix = "extern://video=";
  static constexpr const char* kReshareFailed = "转帖失败";
  static constexpr const char* kVoteFailed = "转发失败";

  ~ZADetailViewController() override;

  int viewState() const { return viewState_; }
  // The stored answer of the page's item (the repaste's or the diary's).
  ZEJson getCurrentViewData() const;
  // Whether the open data's "fuid" is the signed-in user (as a number or as text).
  bool isOwnItem() const;
  // The route of a link by its text, and the address handed outside (empty for
  // anything but http or https).
  static LinkAction routeForURL(const std::string& url, std::string* outside = nullptr);
  // The repaste's address on the mobile web site.
  std::string shareLink() const;
  // A thumbnail of at most 100 points on its longer side.
  static gfx::Image thumbImage(const gfx::Image& image);

  void refreshRepasteDetail();
  void refreshDiaryDetail();
  void updataUI(const ZEJson& answer);
  void setRepateState(bool repasted);
  void updateTagListUI();
  void sendPraiseRequest();
  void handleSendResult(int result);
  void showLoadingView();
  void showLoadingFinishView(bool success, bool refused = true);
  void backToParentViewController();

  void leftButtonPressed();
  void rightButtonPressed();
  void commentButtonPressed();
  void shareButtonPressed();
  void deleteRepaste();
  void deleteDiary();
  void sendTagAction(TagButton& button);

  ui::WebView* detailWebView() const { return detailWebView_.get(); }
  ui::ScrollView* webScrollView() const { return scrollView_.get(); }
  ui::Button* leftOpButton() const { return leftOpButton_.get(); }
  ui::Button* rightOpButton() const { return rightOpButton_.get(); }
  ui::Button* commentButton() const { return commentButton_.get(); }
  ui::Label* commentLabel() const { return commentLabel_.get(); }
  ui::Label* titleLabel() const { return titleLabel_.get(); }
  ui::View* tagListView() const { return tagListView_.get(); }
  ZAUICommentInputView* commentActionView() const { return commentActionView_.get(); }
  ui::View* rightNavItem() const { return rightNavItem_.get(); }
  ShareActionSheet* shareSheet() const { return shareSheet_.get(); }
  ui::ActionSheet* deleteSheet() const { return sheet_.get(); }
  ui::AlertView* deleteAlert() const { return alert_.get(); }
  ui::AlertView* sendResultAlert() const { return resultAlert_.get(); }
  bool isRepasteing() const { return isRepasteing_; }

  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;
  void viewDidLoad() override;
  void viewDidUnload() override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  bool shouldStartLoad(ui::WebView&, const ui::WebRequest& request, ui::WebNavigationType) override;
  void webViewDidFinishLoad(ui::WebView&) override;
  void scrollViewDidScroll(ui::ScrollView&) override;

  void commentInputViewCommitString(ZAUICommentInputView&, const std::string& text) override;
  void commentInputViewBeginEdit(ZAUICommentInputView&, ui::TextView&) override;
  void commentInputViewClickOut(ZAUICommentInputView&) override;

  void shareButtonClick(ShareActionSheet& sheet, ui::Button& shareButton) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

  void deleteRepastePrepare(std::int64_t urpid, std::int64_t uid) override;
  void deleteRepasteFinished(std::int64_t urpid, std::int64_t uid, bool success) override;
  void deleteDiaryPrepare(std::int64_t did, std::int64_t uid) override;
  void deleteDiaryFinished(std::int64_t did, std::int64_t uid, bool success) override;

  void kitCallFinished(services::OutsideKit&, const std::string& call, const base::Value& answer) override;
  void kitCallFailed(services::OutsideKit&, const std::string& call, services::OutsideKit::Failure) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  enum class ShareTarget { QQ, WeChat, WeChatMoments };

  std::shared_ptr<ZADetailViewController> self();
  std::string openText(const char* key) const;
  std::int64_t itemId() const;
  void observe(const char* category);
  void loadContent(const ZEJson& answer);
  void placeTagStrip();
  void resetBarButtons();
  // The owner's bar button, whose tap runs `remove`.
  std::shared_ptr<ui::View> ownerDeleteButton(void (ZADetailViewController::*remove)());
  void sendOpinion(const std::string& tagId, const std::string& typed);
  void sendShare(ShareTarget target, const gfx::Image& thumb);
  void showOverlay(const std::shared_ptr<ui::ProgressHUD>& hud);
  void hideLoading(bool animated);
  void popLater();
  void cancelDelayed();
  void askDelete(int tag);

  int viewState_ = kDiaryPage;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::WebView> detailWebView_;
  std::shared_ptr<ui::View> bottomBar_;
  std::shared_ptr<ZATiledImageView> bottomBgImageView_;
  std::shared_ptr<ui::Button> leftOpButton_, rightOpButton_, commentButton_;
  std::shared_ptr<ui::ImageView> inputBgImageView_;
  std::shared_ptr<ui::Label> commentLabel_, titleLabel_;
  std::shared_ptr<ui::View> rightNavItem_;
  std::shared_ptr<ZAUICommentInputView> commentActionView_;
  base::ScopedObservation commentActionDelegation_;
  std::shared_ptr<ui::View> tagListView_;
  std::shared_ptr<ui::ProgressHUD> loadingView_, repasteingView_;
  std::shared_ptr<ShareActionSheet> shareSheet_;
  std::shared_ptr<ui::ActionSheet> sheet_;
  std::shared_ptr<ui::AlertView> alert_, resultAlert_;
  std::shared_ptr<ZEImageView> shareImageView_;
  std::vector<base::Timer> delayed_;
  double webHeight_ = 0;
  bool isRepasteing_ = false;
  base::ScopedObservation webDelegation_, scrollDelegation_, ugcDelegation_;
};
