#pragma once

// The page of one group topic: a header with the author, the time, the text,
// the first picture, the voice clip and the likers; a tab strip that switches the
// list under it between the comments and the users who collected the topic; the
// comment input bar resting at the bottom; and a menu in the title bar (delete,
// collect, an administrator's delete).
//
// Opened by registry id "ZATeamRepasteViewController" with {"topicid", "gid",
// "fuid" (the author), "title"}. It loads the topic, its comments and its
// collectors (in that order) for the topic id and listens only to answers for
// that id and to the actions it sent itself. A comment is shown at once and goes
// out through the upload queue; when it has been sent the group's topic lists
// take it once, however many pages of the topic are open.
//
// A reply keeps the "comment_id" of the comment it answers, so a refresh between
// the tap and the send cannot redirect it. A reply to a comment written here,
// which has no id until the server has it, waits for it in ZATeamWaitingReplies,
// which sends it (or says it could not) whether or not the page is still open.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/ZASNSShareViewController.h"
#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "feed/ZAPictureDetailViewing.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEPullRefreshTableView.h"
#include "groups/ZATeamWaitingReplies.h"
#include "layout/UniviewProtocols.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageDownloader.h"

class TablePictureLoader;
class Uniview;
class ZAFeedImageView;
class ZAHeaderIconView;
namespace ui {
class ImageView;
class Label;
class ProgressHUD;
}  // namespace ui

class ZATeamRepasteViewController : public ZEBaseViewController,
                                    public ZEDataObserver,
                                    public ui::TableViewDataSource,
                                    public ZEPullRefreshTableViewDelegate,
                                    public UniviewDelegate,
                                    public ZAUICommentInputDelegate,
                                    public ui::ActionSheetDelegate,
                                    public ui::AlertViewDelegate,
                                    public ui::ImageDownloaderDelegate,
                                    public ZAPictureDetailSourceDelegate,
                                    public ZAPictureDetailViewDelegate,
                                    public ZASNSShareViewControllerDelegate {
 public:
  static constexpr int kTopicTag = 999999;
  static constexpr int kLikerAvatars = 8;
  // The share panel's icons, one size (points).
  static constexpr double kShareIconSide = 40;
  static constexpr const char* kCommentCategory = "ZATeamPostComment";
  // Alerts of the page, by tag.
  enum AlertTag { kDeleteAlert = 1, kAdminDeleteAlert = 2, kReportAlert = 3 };
  // The answered comment of the next commit; none for a comment on the topic.
  struct ReplyTarget {
    std::string commentId;  // empty while a comment written here waits for its id
    std::string localKey;   // a comment written here
    std::string name;
  };

  ZATeamRepasteViewController();
  ~ZATeamRepasteViewController() override;

  // --- Life ---
  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  // --- Loading ---
  void refreshTopicDetailData();
  void refreshCommentListData();
  void refreshFavListData();
  std::int64_t topicId() const;
  // The held topic ("data" of the detail), its comments and its collectors.
  ZEJson detail() const;
  // Its pictures: the "image" list, or none when that is not a list.
  ZEJson pictures() const;
  ZEJson commentList() const;
  ZEJson favList() const;
  // The list the table shows.
  ZEJson shownList() const { return isShowingCommentList_ ? commentList() : favList(); }

  // --- Header (ZATeamRepasteHeader.cpp) ---
  void _updateHeaderUI();
  void _updateCommentFaveState();
  void _setCommentNum(std::int64_t commentNum, std::int64_t favNum);

  // --- Tabs and rows ---
  void commentButtonPressed();
  void favButtonPressed();
  bool isShowingCommentList() const { return isShowingCommentList_; }
  void loadImagesForOnscreenRows();

  // --- Actions (ZATeamRepasteActions.cpp) ---
  void atButtonClicked();
  void likeButtonClicked();
  // The share button opens the share panel and closes it again; so do a tap beside
  // the open panel, Escape and the mouse's back button.
  void shareButtonPressed();
  bool sharePanelShown() const;
  void hideSharePanel();
  bool backOrCancel() override;
  void shareTo(int shareType);
  void rightButtonClicked();
  void reportButtonPressed();
  void _cellReplyButtonPressed(int row);
  // The entries of the menu as the signed-in user sees them, cancel last.
  std::vector<std::string> menuEntries() const;
  bool isAuthor() const;
  const std::optional<ReplyTarget>& replyTarget() const { return replyTarget_; }
  // Replies written to comments of this topic that wait for their id.
  std::size_t waitingReplies() const;

  // ZAUICommentInputDelegate.
  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void commentInputViewBeginEdit(ZAUICommentInputView& bar, ui::TextView& textView) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;
  // Action sheet and alerts.
  using ui::ActionSheetDelegate::clickedButtonAtIndex;
  using ui::ActionSheetDelegate::didDismissWithButtonIndex;
  using ui::AlertViewDelegate::clickedButtonAtIndex;
  using ui::AlertViewDelegate::didDismissWithButtonIndex;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void didDismissWithButtonIndex(ui::AlertView& alert, int index) override;
  void zaSNSShareViewControllerWillDismissModal(ZASNSShareViewController&) override;

  // --- Engine ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // --- Table ---
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;
  void scrollViewWillBeginDragging(ui::ScrollView&) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView&) override;
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView&) override;

  // --- Taps ---
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void headerLogoButtonPressed();
  void visitorLogoButtonPressed(int index);
  void visitorButtonPressed();
  void _imageButtonPressed();
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

  // --- Picture viewer ---
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing& viewer) override;
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing& viewer,
                                                       ui::IndexPath indexPath) override;
  void ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int row) override;
  // The viewer closes as its left button closes it.
  bool ZAPictureDetailBackClick(ZAPictureDetailViewing& viewer, int row) override {
    ZAPictureDetailLeftButtonClick(viewer, row);
    return true;
  }

  // --- What tests look at ---
  ZEPullRefreshTableView* tableView() const { return tableView_.get(); }
  ZAUICommentInputView* inputBar() const { return inputBar_.get(); }
  ui::Button& likeButton() const { return *likeButton_; }
  ui::Button& shareButton() const { return *shareButton_; }
  ui::Button& atButton() const { return *atButton_; }
  ui::Button& reportButton() const { return *reportButton_; }
  ui::Button& visitoreButton() const { return *visitoreButton_; }
  ui::View& headerView() const { return *headerView_; }
  ui::View& headerBgColorView() const { return *headerBgColorView_; }
  Uniview& repasteContentView() const { return *repasteContentView_; }
  ZAFeedImageView& imageView() const { return *imageView_; }
  ui::ImageView& adminBadge() const { return *admin_; }
  ZAHeaderIconView& visitorLogo(int i) const { return *visitorLogoArray_[i]; }
  ui::Label& commentLabel() const { return *commentLabel_; }
  ui::Label& favLabel() const { return *favLabel_; }
  ui::View& snsShareView() const { return *snsShareView_; }
  const std::shared_ptr<ui::ProgressHUD>& loadingHUD() const { return loadingHUD_; }
  const std::shared_ptr<ui::ActionSheet>& sheet() const { return sheet_; }
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }
  const std::shared_ptr<ZAPictureDetailViewing>& pictureDetailView() const { return pictureDetailView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZATeamRepasteViewController> self();
  std::shared_ptr<ZEDataObserver> observer();
  std::string arg(const char* key) const;
  std::shared_ptr<ZETask> sendTask(const char* category, std::int64_t id, base::DictionaryRef args,
                                   bool observe = true);
  bool isMine(const ZETask& task) const;
  bool push(const std::string& uuid, base::Value data);
  void openProfile(const ZEJson& user);
  void reloadShownList(bool images);
  void reloadOneRow(ui::IndexPath path);
  void buildHeaderViews();
  void buildTabStrip();
  void buildInputBar();
  void buildShareView();
  void moveArrow();
  void topicDeleted();
  // The held detail's dictionary, when it may be patched.
  base::DictionaryRef detailDict() const;
  base::ArrayRef heldArray(const char* category, const char* key) const;
  void updateLikeState();
  void updateSNSShareState();
  void restingButtons();
  void hideLoading();
  void showLoading(const std::string& text);
  void flash(bool success, const std::string& text);
  // Comments.
  std::shared_ptr<ZETask> queueComment(const std::string& objtype, const std::string& objid,
                                       const std::string& text);
  void commentSent(const std::shared_ptr<ZETask>& task);
  ZATeamWaitingReplies::Topic topicOfPage() const;
  // Action results.
  void actionSucceeded(const std::string& category, const std::shared_ptr<ZETask>& task);
  void actionFailed(const std::string& category);

  bool isShowingCommentList_ = true;
  std::shared_ptr<ZEPullRefreshTableView> tableView_;
  std::shared_ptr<TablePictureLoader> pictures_;
  std::shared_ptr<ui::ProgressHUD> loadingHUD_;
  std::shared_ptr<ZAUICommentInputView> inputBar_;
  std::shared_ptr<ui::Button> shareButton_, likeButton_, atButton_;
  std::shared_ptr<ZAPictureDetailViewing> pictureDetailView_;
  std::shared_ptr<ui::ActionSheet> sheet_;
  std::shared_ptr<ui::AlertView> alert_;

  // Header.
  std::shared_ptr<ui::View> headerView_, headerBgColorView_;
  std::shared_ptr<ZAHeaderIconView> logoView_;
  std::shared_ptr<Uniview> nameView_, repasteContentView_;
  std::shared_ptr<ui::ImageView> admin_, shadowImageView_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ZAFeedImageView> imageView_;
  std::shared_ptr<ui::View> lineView1_, lineView2_, lineView3_, lineView4_;
  std::array<std::shared_ptr<ZAHeaderIconView>, kLikerAvatars> visitorLogoArray_;
  std::shared_ptr<ui::Button> visitoreButton_, reportButton_;
  ui::ViewRef audioView_;
  // Tab strip.
  std::shared_ptr<ui::View> tabStrip_;
  std::shared_ptr<ui::Button> commentButton_, favButton_;
  std::shared_ptr<ui::ImageView> commentIconView_, favIconView_, arrowImageView_;
  std::shared_ptr<ui::Label> commentLabel_, favLabel_;
  ui::TableViewCellRef noCommentCell_, noFavCell_;
  std::shared_ptr<ui::View> snsShareView_;
  std::shared_ptr<ui::View> shareCatcher_;  // the page around the open share panel

  std::optional<ReplyTarget> replyTarget_;
  ZEJson rows_;
};
