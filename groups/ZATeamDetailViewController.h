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
//
// The page loads, hears the answers, switches the tabs and holds the write bar and
// the join prompt; ZATeamDetailHeader draws the group and the tab band,
// ZATeamDetailList gives the table its rows, and ZATeamDetailActions does what
// the user does inside a topic row.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEPullRefreshTableView.h"
#include "groups/ZATeamDetailActions.h"
#include "groups/ZATeamDetailHeader.h"
#include "groups/ZATeamDetailList.h"
#include "groups/ZATeamJoinFeedback.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZEGetMoreCell;
class ZATeamDetailTableViewCell;

class ZATeamDetailViewController : public ZEBaseViewController,
                                   public ZEDataObserver,
                                   public ui::ImageDownloaderDelegate {
 public:
  static constexpr int kPageSize = 20;
  static constexpr int kMentionPicker = ZATeamDetailActions::kMentionPicker;
  static constexpr int kInvitePicker = ZATeamDetailActions::kInvitePicker;
  static constexpr double kTickSeconds = ZATeamDetailList::kTickSeconds;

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
  void inviteButtonPressed() { actions_->invite(); }
  bool joinPromptShown() const;
  // Escape and the mouse's back button close the join prompt, as its close button
  // does, before they leave the page.
  bool backOrCancel() override;
  static double offsetY();
  // The write bar slides out of sight (`out`) or back.
  void slideWriteBar(bool out);

  // ---- Topic actions (ZATeamDetailActions) ----
  void _cellLikeButtonPressed(int index) { actions_->likeTopic(index); }
  void _cellCommentButtonPressed(int index) { actions_->commentOnTopic(index); }
  void _cellLogoButtonPressed(int index) { actions_->authorTapped(index); }
  void _cellImageButtonPressed(ui::Button& button, const base::ArrayRef& images) {
    actions_->picturesTapped(button, images);
  }
  void _buildInputView() { actions_->buildInputView(); }
  void atButtonClicked() { actions_->atButtonClicked(); }
  void _onClickToExitInput() { actions_->closeInput(); }
  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) {
    actions_->commentInputViewCommitString(bar, text);
  }
  void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) {
    actions_->zaFriendSelectDidSelected(picker, result);
  }
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    actions_->clickedButtonAtIndex(sheet, index);
  }
  void didDismissWithButtonIndex(ui::AlertView& alert, int index) {
    actions_->didDismissWithButtonIndex(alert, index);
  }
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing& viewer) {
    return actions_->ZAPictureDetailNumOfPicture(viewer);
  }
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing& viewer,
                                                       ui::IndexPath indexPath) {
    return actions_->ZAPictureDetailImageFromIndex(viewer, indexPath);
  }
  void ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int row) {
    actions_->ZAPictureDetailLeftButtonClick(viewer, row);
  }
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

  // ---- Answers ----
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // ---- Table (ZATeamDetailList) ----
  int numberOfRows(ui::TableView& table, int section) { return views_.list->numberOfRows(table, section); }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    return views_.list->cellForRow(table, indexPath);
  }
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    return views_.list->heightForRow(table, indexPath);
  }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    views_.list->didSelectRow(table, indexPath);
  }
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    views_.list->scrollViewWillBeginDragging(scrollView);
  }
  void scrollViewDidScroll(ui::ScrollView& scrollView) { views_.list->scrollViewDidScroll(scrollView); }
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    views_.list->scrollViewDidEndDecelerating(scrollView);
  }
  void _updateCellCommentAnimation();

  // ---- What the collaborators use ----
  void wireTopicCell(ZATeamDetailTableViewCell& cell) { actions_->wireTopicCell(cell); }
  // The topic's page, for a topic row tapped.
  void openTopic(const ZEJson& topic);
  ui::ViewRef sectionHeaderView() const { return views_.header ? views_.header->sectionView() : nullptr; }

  // ---- What tests and the walk look at ----
  ZEPullRefreshTableView& tableView() { return *views_.table; }
  ui::View& headerView() { return *views_.header->view(); }
  ui::Button& joinButton() { return views_.header->joinButton(); }
  ui::Button& inviteButton() { return views_.header->inviteButton(); }
  ui::Button& writeMessageButton() { return *views_.writeMessageButton; }
  ui::Button& voiceButton() { return *views_.voiceButton; }
  ui::View& writeMessageView() { return *views_.writeMessageView; }
  ui::Button& tabButton(int tab) { return views_.header->tabButton(tab); }
  ui::ImageView& shadowArrow() { return views_.header->shadowArrow(); }
  ui::Label& numberOfPeople() { return views_.header->numberOfPeople(); }
  ui::Label& numberOfArticle() { return views_.header->numberOfArticle(); }
  ui::Label& intro() { return views_.header->intro(); }
  ui::Label& notice() { return views_.list->notice(); }
  ui::Label& emptyLabel() { return views_.list->emptyLabel(); }
  ui::Label& addTeamLabel() { return *views_.addTeamLabel; }
  ui::Button& addTeamButton() { return *views_.addTeamButton; }
  ui::TableViewCell& noticeCell() { return views_.list->noticeCell(); }
  ui::TableViewCell& emptyCell() { return views_.list->emptyCell(); }
  ZEGetMoreCell& getMoreCell() { return views_.list->getMoreCell(); }
  ZATeamJoinFeedback& joinFeedback() { return loading_; }
  const std::shared_ptr<ZAUICommentInputView>& commentActionView() const {
    return actions_->commentActionView();
  }
  const std::shared_ptr<ui::ActionSheet>& adminSheet() const { return actions_->adminSheet(); }
  const std::shared_ptr<ui::AlertView>& confirmAlert() const { return actions_->confirmAlert(); }
  const std::shared_ptr<ZAPictureDetailViewing>& pictureDetailView() const {
    return actions_->pictureDetailView();
  }
  bool audio() const { return audio_; }
  // The topic row at a topic index, when it is on screen.
  std::shared_ptr<ZATeamDetailTableViewCell> visibleTopicCell(int index) const {
    return views_.list ? views_.list->visibleTopicCell(index) : nullptr;
  }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZEDataObserver> self();
  void buildWriteBar();
  void buildJoinPrompt();
  // The join prompt and the loading overlay leave the window.
  void hideOverlays();
  void showGroupDetail();
  void openComposer();
  void openInfo();
  void onJoined(const std::shared_ptr<ZETask>& task);

  // What the page shows while its view is loaded; unloading drops it whole.
  struct Views {
    std::shared_ptr<ZEPullRefreshTableView> table;
    std::shared_ptr<ZATeamDetailHeader> header;
    std::shared_ptr<ZATeamDetailList> list;
    std::shared_ptr<ui::View> writeMessageView;
    std::shared_ptr<ui::Button> writeMessageButton, voiceButton;
    // The join prompt, over the whole window.
    std::shared_ptr<ui::View> addTeamBackground, addTeamView;
    std::shared_ptr<ui::Label> addTeamLabel;
    std::shared_ptr<ui::Button> addTeamButton;
  };

  std::string dataCategory_;
  int tab_ = 0;
  ZEJson groupDetail_;
  bool audio_ = false;
  ZATeamJoinFeedback loading_;
  Views views_;
  std::shared_ptr<ZATeamDetailActions> actions_ = ZATeamDetailActions::create(*this);
};
