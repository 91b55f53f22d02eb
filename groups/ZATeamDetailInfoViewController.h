#pragma once

// A group's card ("小组详情"): logo, name, category, member and topic counts, the
// introduction, for administrators the current notice with its edit button, the
// first six members, and the bar to join or leave. It draws from the held member
// answer of the group (and the held detail for the notice) every time either is
// told of a change. It also hears the answer to an administrator's removal of a
// member from the members list pushed above it, and tells that from a quit of the
// user's own by the task's user.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"
#include "friends/ZAFriendLogoView.h"
#include "groups/ZATeamJoinFeedback.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZATeamDetailViewCell : public ui::TableViewCell {
 public:
  ZATeamDetailViewCell();
  void setHighlighted(bool highlighted, bool animated = false) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> bgImageView_, bgSelectedImageView_;
};

class ZATeamDetailInfoViewController : public ZEListScreen,
                                       public ZAFriendLogoViewDelegate,
                                       public ui::ActionSheetDelegate,
                                       public ui::ImageDownloaderDelegate {
 public:
  static constexpr int kShownMembers = 6;
  static constexpr const char* kNoticeHint = "为你的小组编辑一条公告吧~";

  ZATeamDetailInfoViewController();

  void viewDidLoad() override;
  void widgetDidPush(bool animated) override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  void refreshList();
  std::int64_t groupId() const;
  ZEJson memberData() const;
  bool isAdmin() const;
  bool isMember() const;
  std::string introText() const;
  std::string noticeText() const;

  void joinButtonPressed();
  void exitButtonPressed();
  void logoButtonPressed();
  void onShareButtonClicked();
  void editNoticePressed();
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void zaFriendLogoViewDidTouched(ZAFriendLogoView& view) override;
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { refreshList(); }
  int numberOfSections(ui::TableView&) override { return isAdmin() ? 3 : 2; }
  int numberOfRows(ui::TableView&, int) override { return 1; }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForHeader(ui::TableView&, int) override { return 38; }
  double heightForFooter(ui::TableView&, int) override { return 2; }
  ui::ViewRef viewForHeader(ui::TableView& table, int section) override;
  ui::ViewRef viewForFooter(ui::TableView&, int) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  ZEPullRefreshTableView& infoTableView() { return *listTable(); }
  ui::Button& joinButton() { return *joinButton_; }
  ui::Button& exitButton() { return *exitButton_; }
  ui::Button& shareButton() { return *shareButton_; }
  ui::Label& teamNameLabel() { return *teamNameLabel_; }
  ui::Label& peopleNumLabel() { return *peopleNumLabel_; }
  ui::Label& contentNumLabel() { return *contentNumLabel_; }
  ui::Label& numSectionLabel() { return *numSectionLabel_; }
  ZATeamJoinFeedback& feedback() { return feedback_; }
  const std::shared_ptr<ui::ActionSheet>& quitSheet() const { return sheet_; }
  // The member tiles of the last members row drawn.
  const std::vector<std::shared_ptr<ZAFriendLogoView>>& memberTiles() const { return tiles_; }

 protected:
  ui::ViewRef loadView() override;
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;

 private:
  void updateHeader();
  void updateBottomBar();
  void setJoined(bool joined);
  ui::ViewRef sectionHeader(const std::string& text);
  std::string sectionOf(int section) const;

  std::shared_ptr<ui::View> headerView_, bottomView_;
  std::shared_ptr<ui::Button> logoButton_, joinButton_, exitButton_, shareButton_;
  std::shared_ptr<ui::Label> teamNameLabel_, teamTypeLabel_, peopleNumLabel_, contentNumLabel_,
      numSectionLabel_;
  std::shared_ptr<ui::ActionSheet> sheet_;
  std::vector<std::shared_ptr<ZAFriendLogoView>> tiles_;
  ZATeamJoinFeedback feedback_;
};
