#pragma once

// One group's page, opened with {"gid", "title"}: a header with the group's logo,
// introduction, member and topic counts and the join and invite buttons; the
// current notice; the group's topics in four tabs (newest, latest reply, today's
// hottest, hottest), each a held list of its own, paged by 20; and a bar at the
// bottom for writing a topic or a voice topic (members) or joining (others).
//
// Inside a topic row: a like (counted at once, once), a comment in the shared
// input bar with @-mentions, the author's profile, the pictures full screen, and
// for an administrator deleting the topic or removing its author from the group.
//
// The held lists are patched after a join, a topic, a comment or a deletion has
// gone through. Every open page hears those successes; each patch runs once per
// task (the categories' patch rule), on the group the request was for.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "feed/ZAPictureDetailViewing.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEPullRefreshTableView.h"
#include "groups/ZATeamJoinFeedback.h"
#include "layout/UniviewProtocols.h"
#include "layout/ZAFriendSelectPresenting.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class TablePictureLoader;
class ZEGetMoreCell;
class ZATeamDetailTableViewCell;

class ZATeamDetailViewController : public ZEBaseViewController,
                                   public ZEDataObserver,
                                   public ui::TableViewDataSource,
                                   public ZEPullRefreshTableViewDelegate,
                                   public ZAUICommentInputDelegate,
                                   public ZAFriendSelectDelegate,
                                   public UniviewDelegate,
                                   public ui::ActionSheetDelegate,
                                   public ui::AlertViewDelegate,
                                   public ZAPictureDetailSourceDelegate,
                                   public ZAPictureDetailViewDelegate,
                                   public ui::ImageDownloaderDelegate {
 public:
  static constexpr int kPageSize = 20;
  static constexpr int kMentionPicker = 3000;
  static constexpr int kInvitePicker = 3001;
  static constexpr double kTickSeconds = 2.0;

  // The four tabs, in their order on the tab bar.
  struct Tab {
    const char* category;
    const char* log;
    const char* emptyText;
    double arrowX;
  };
  static const Tab kTabs[4];

  ~ZATeamDetailViewController() override;

  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetDidPush(bool animated) override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  // ---- Data ----
  std::int64_t groupId() const;
  // The page data's "gid" as given (string or number), for task arguments.
  base::Value gidArgument() const;
  bool hasGid() const;
  const std::string& dataCategory() const { return dataCategory_; }
  const ZEJson& groupDetail() const { return groupDetail_; }
  bool hasNotice() const;
  bool isAdmin() const;
  bool isMember() const;
  // The held "data" of the current tab's list, or an empty value when none is held.
  ZEJson _getTopicListData() const;
  base::ArrayRef topics() const;
  // The topic at a topic index, or an empty value.
  ZEJson topicAt(int index) const;
  int topicIndexOfRow(int row) const { return row - (hasNotice() ? 1 : 0); }
  int rowOfTopic(int index) const { return index + (hasNotice() ? 1 : 0); }

  void refreshGroupDetail();
  void refreshTopicList();
  void refreshButton();
  void getMore();

  // ---- Tabs and bar ----
  void showTab(int tab);
  void showNew() { showTab(0); }
  void showReply() { showTab(1); }
  void showTodayHot() { showTab(2); }
  void showHot() { showTab(3); }
  int currentTab() const { return tab_; }
  void writeMessage(ui::Button* sender);
  void addTeamClicked();
  void closeClicked();
  void logoClicked();
  void rightButtonClicked();
  void inviteButtonPressed();
  bool joinPromptShown() const;
  // Escape and the mouse's back button close the join prompt, as its close button
  // does, before they leave the page.
  bool backOrCancel() override;
  static double offsetY();

  // ---- Topic actions ----
  void _cellLikeButtonPressed(int index);
  void _cellCommentButtonPressed(int index);
  void _cellLogoButtonPressed(int index);
  void _cellImageButtonPressed(ui::Button& button, const base::ArrayRef& images);
  void _buildInputView();
  void atButtonClicked();
  void _onClickToExitInput();

  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;
  void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) override;
  void zaFriendSelectCancelSelecte(ui::ViewController& picker) override;
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void didDismissWithButtonIndex(ui::AlertView& alert, int index) override;
  void clickedButtonAtIndex(ui::AlertView&, int) override {}
  void didDismissWithButtonIndex(ui::ActionSheet&, int) override {}
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing& viewer) override;
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing& viewer,
                                                       ui::IndexPath indexPath) override;
  void ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int row) override;
  // The viewer closes as its left button closes it.
  bool ZAPictureDetailBackClick(ZAPictureDetailViewing& viewer, int row) override {
    ZAPictureDetailLeftButtonClick(viewer, row);
    return true;
  }
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

  // ---- Answers ----
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // ---- Table ----
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  ui::ViewRef viewForHeader(ui::TableView& table, int section) override;
  double heightForHeader(ui::TableView& table, int section) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void _updateCellCommentAnimation();

  // ---- What tests and the walk look at ----
  ZEPullRefreshTableView& tableView() { return *tableView_; }
  ui::View& headerView() { return *headerView_; }
  ui::Button& joinButton() { return *button_; }
  ui::Button& inviteButton() { return *inviteButton_; }
  ui::Button& writeMessageButton() { return *writeMessageButton_; }
  ui::Button& voiceButton() { return *voiceButton_; }
  ui::View& writeMessageView() { return *writeMessageView_; }
  ui::Button& tabButton(int tab) { return *tabButtons_[tab]; }
  ui::ImageView& shadowArrow() { return *shadowArrow_; }
  ui::Label& numberOfPeople() { return *numberOfPeople_; }
  ui::Label& numberOfArticle() { return *numberOfArticle_; }
  ui::Label& intro() { return *intro_; }
  ui::Label& notice() { return *notice_; }
  ui::Label& emptyLabel() { return *emptyLabel_; }
  ui::Label& addTeamLabel() { return *addTeamLabel_; }
  ui::Button& addTeamButton() { return *addTeamButton_; }
  ui::TableViewCell& noticeCell() { return *noticeCell_; }
  ui::TableViewCell& emptyCell() { return *emptyCell_; }
  ZEGetMoreCell& getMoreCell() { return *getMoreCell_; }
  ZATeamJoinFeedback& joinFeedback() { return loading_; }
  const std::shared_ptr<ZAUICommentInputView>& commentActionView() const { return commentActionView_; }
  const std::shared_ptr<ui::ActionSheet>& adminSheet() const { return sheet_; }
  const std::shared_ptr<ui::AlertView>& confirmAlert() const { return confirm_; }
  const std::shared_ptr<ZAPictureDetailViewing>& pictureDetailView() const { return pictureDetailView_; }
  bool audio() const { return audio_; }
  // The topic row at a topic index, when it is on screen.
  std::shared_ptr<ZATeamDetailTableViewCell> visibleTopicCell(int index) const;

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZEDataObserver> self();
  void buildHeader();
  void buildSectionHeader();
  void buildCells();
  void buildWriteBar();
  void buildJoinPrompt();
  void showGroupDetail();
  void openComposer();
  void openInfo();
  void wireTopicCell(ZATeamDetailTableViewCell& cell);
  void openProfile(const ZEJson& user);
  void onJoined(const std::shared_ptr<ZETask>& task);
  bool topicActionAnswered(const std::shared_ptr<ZETask>& task);
  void slideWriteBar(bool out);
  void armTick();

  std::shared_ptr<ZEPullRefreshTableView> tableView_;
  std::shared_ptr<ui::View> headerView_, sectionHeaderView_, writeMessageView_;
  std::shared_ptr<ui::Button> logo_, button_, inviteButton_, writeMessageButton_, voiceButton_;
  std::shared_ptr<ui::Label> intro_, numberOfPeople_, numberOfArticle_, notice_, emptyLabel_;
  std::shared_ptr<ui::Button> tabButtons_[4];
  std::shared_ptr<ui::ImageView> shadowArrow_, shadowLeft_, shadowRight_, noticeBackground_;
  std::shared_ptr<ui::TableViewCell> noticeCell_, emptyCell_;
  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
  std::shared_ptr<ui::View> addTeamBackground_, addTeamView_;
  std::shared_ptr<ui::ImageView> addTeamImageView_;
  std::shared_ptr<ui::Label> addTeamLabel_;
  std::shared_ptr<ui::Button> addTeamButton_, addTeamClose_;
  std::shared_ptr<TablePictureLoader> pictureLoader_;

  std::string dataCategory_;
  int tab_ = 0;
  ZEJson groupDetail_;
  bool audio_ = false;
  int lastIndexPath_ = 0;
  ZATeamJoinFeedback loading_;

  // Topic actions.
  std::shared_ptr<ZAUICommentInputView> commentActionView_;
  std::shared_ptr<ui::Button> atButton_;
  int index_ = -1;
  base::ArrayRef images_;
  std::shared_ptr<ZAPictureDetailViewing> pictureDetailView_;
  base::ScopedObservation pictureHooks_;
  std::shared_ptr<ui::ActionSheet> sheet_;
  std::shared_ptr<ui::AlertView> confirm_;
};
