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
//
// The page itself loads, hears the answers and opens what a tap asks for; three
// collaborators do the rest: ZATeamRepasteHeader (the header and the tab strip),
// ZATeamRepasteList (the table's rows) and ZATeamRepasteActions (the input bar,
// the like, the menu, the report, sharing and what their answers change).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "feed/ZAPictureDetailViewing.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEPullRefreshTableView.h"
#include "groups/ZATeamRepasteActions.h"
#include "groups/ZATeamRepasteHeader.h"
#include "groups/ZATeamWaitingReplies.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ImageDownloader.h"

class Uniview;
class ZAFeedImageView;
class ZAHeaderIconView;
class ZATeamRepasteList;
namespace ui {
class ImageView;
class Label;
class ProgressHUD;
}  // namespace ui

class ZATeamRepasteViewController : public ZEBaseViewController,
                                    public ZEDataObserver,
                                    public UniviewDelegate,
                                    public ui::ImageDownloaderDelegate,
                                    public ZAPictureDetailSourceDelegate,
                                    public ZAPictureDetailViewDelegate {
 public:
  static constexpr int kTopicTag = ZATeamRepasteActions::kTopicTag;
  static constexpr int kLikerAvatars = ZATeamRepasteHeader::kLikerAvatars;
  static constexpr double kShareIconSide = ZATeamRepasteActions::kShareIconSide;
  static constexpr const char* kCommentCategory = "ZATeamPostComment";
  using ReplyTarget = ZATeamRepasteActions::ReplyTarget;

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
  // All three, as a pull of the table asks.
  void refreshAll();
  std::int64_t topicId() const;
  // The held topic ("data" of the detail), its comments and its collectors.
  ZEJson detail() const;
  // Its pictures: the "image" list, or none when that is not a list.
  ZEJson pictures() const;
  ZEJson commentList() const;
  ZEJson favList() const;
  // The list the table shows.
  ZEJson shownList() const { return isShowingCommentList_ ? commentList() : favList(); }

  // --- Header ---
  void _updateHeaderUI();
  void _updateCommentFaveState();
  void _setCommentNum(std::int64_t commentNum, std::int64_t favNum);

  // --- Tabs and rows ---
  void commentButtonPressed();
  void favButtonPressed();
  bool isShowingCommentList() const { return isShowingCommentList_; }
  void loadImagesForOnscreenRows();
  // The table again, and the pictures of the rows on screen when `images`.
  void reloadShownList(bool images);
  // A row that has its picture now: only a row still on screen and in the list takes it.
  void reloadOneRow(ui::IndexPath path);
  int numberOfRows(ui::TableView& table, int section);
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath);
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath);

  // --- Actions (ZATeamRepasteActions) ---
  void likeButtonClicked() { actions_->likeButtonClicked(); }
  // The share button opens the share panel and closes it again; so do a tap beside
  // the open panel, Escape and the mouse's back button.
  void shareButtonPressed() { actions_->shareButtonPressed(); }
  bool sharePanelShown() const { return actions_->sharePanelShown(); }
  void hideSharePanel() { actions_->hideSharePanel(); }
  bool backOrCancel() override;
  void rightButtonClicked() { actions_->rightButtonClicked(); }
  void reportButtonPressed() { actions_->reportButtonPressed(); }
  void _cellReplyButtonPressed(int row) { actions_->replyTo(row); }
  // The entries of the menu as the signed-in user sees them, cancel last.
  std::vector<std::string> menuEntries() const { return actions_->menuEntries(); }
  const std::optional<ReplyTarget>& replyTarget() const { return actions_->replyTarget(); }
  // Replies written to comments of this topic that wait for their id.
  std::size_t waitingReplies() const;
  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) {
    actions_->commentInputViewCommitString(bar, text);
  }
  void commentInputViewClickOut(ZAUICommentInputView& bar) { actions_->commentInputViewClickOut(bar); }

  // --- Engine ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // --- Taps ---
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void headerLogoButtonPressed();
  void visitorLogoButtonPressed(int index);
  void visitorButtonPressed();
  void _imageButtonPressed();
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  void openProfile(const ZEJson& user);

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

  // --- What the collaborators use ---
  // An argument the page was opened with, as text.
  std::string arg(const char* key) const;
  // Sends a task of the page for `id`; the page hears the category's answers when `observe`.
  std::shared_ptr<ZETask> sendTask(const char* category, std::int64_t id, base::DictionaryRef args,
                                   bool observe = true);
  // Makes the page hear the category's answers.
  void observe(const char* category);
  // The held detail's dictionary, when it may be patched.
  base::DictionaryRef detailDict() const;
  // A held list of the topic (the comments or the collectors), when it may be patched.
  base::ArrayRef heldArray(const char* category, const char* key) const;
  ZATeamWaitingReplies::Topic topicOfPage() const;
  double headerHeight() const;
  void close();

  // --- What tests look at ---
  ZEPullRefreshTableView* tableView() const { return views_.table.get(); }
  ZAUICommentInputView* inputBar() const { return actions_ ? actions_->inputBar() : nullptr; }
  ui::Button& likeButton() const { return actions_->likeButton(); }
  ui::Button& shareButton() const { return actions_->shareButton(); }
  ui::Button& atButton() const { return actions_->atButton(); }
  ui::Button& reportButton() const;
  ui::Button& visitoreButton() const;
  ui::View& headerView() const;
  ui::View& headerBgColorView() const;
  Uniview& repasteContentView() const;
  ZAFeedImageView& imageView() const;
  ui::ImageView& adminBadge() const;
  ZAHeaderIconView& visitorLogo(int i) const;
  ui::Label& commentLabel() const;
  ui::Label& favLabel() const;
  ui::View& snsShareView() const { return *views_.sharePanel; }
  const std::shared_ptr<ui::ProgressHUD>& loadingHUD() const { return actions_->loadingHUD(); }
  const std::shared_ptr<ui::ActionSheet>& sheet() const { return actions_->sheet(); }
  const std::shared_ptr<ui::AlertView>& alert() const { return actions_->alert(); }
  const std::shared_ptr<ZAPictureDetailViewing>& pictureDetailView() const {
    return views_.pictureDetailView;
  }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZEDataObserver> observer();
  bool isMine(const ZETask& task) const;
  bool push(const std::string& uuid, base::Value data);
  void topicDeleted();
  void showTab(bool comments);

  // What the page shows while its view is loaded; unloading drops it whole.
  struct Views {
    std::shared_ptr<ZEPullRefreshTableView> table;
    std::shared_ptr<ZATeamRepasteHeader> header;
    std::shared_ptr<ZATeamRepasteList> list;
    std::shared_ptr<ui::View> sharePanel;
    std::shared_ptr<ui::View> shareCatcher;  // the page around the open share panel
    std::shared_ptr<ZAPictureDetailViewing> pictureDetailView;
    base::ScopedObservation pictureHooks;
  };

  bool isShowingCommentList_ = true;
  Views views_;
  // The input bar and what it does stay over an unload, as the bar itself does.
  std::shared_ptr<ZATeamRepasteActions> actions_;
};
