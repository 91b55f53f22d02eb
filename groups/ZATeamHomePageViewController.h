#pragma once

// The groups' entry screen ("桔瓦小组"). A user who has chosen no group yet sees
// the welcome: a grid of random groups (three picked already) to join at once
// with "开始体验"; the welcome ends only when that join succeeded. Everybody else
// sees the three recommended groups, the unread badges of their groups and
// collected posts, the ways to their groups, collected posts, often-visited groups
// and shake-to-find, and one row per group category.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"
#include "groups/ZATeamJoinFeedback.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZAMsgTabNewTagView;
namespace ui {
class ProgressHUD;
}

// One group of the welcome grid: its picture, its name below, and the mark of a
// chosen group.
class ZATeamWelcomeTypeButton : public ui::View, public ui::ImageDownloaderDelegate {
 public:
  explicit ZATeamWelcomeTypeButton(const gfx::Rect& frame);
  ~ZATeamWelcomeTypeButton() override;
  void setBtnImageUrl(const std::string& url, const std::string& title);
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected);
  ui::Button& typeButton() { return *typeButton_; }
  ui::Label& titleLabel() { return *title_; }
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  std::shared_ptr<ui::Button> typeButton_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::ImageView> selected_;
  bool isSelected_ = false;
};

// The row of one group category: icon, name and a grey line of detail.
class ZATeamHomeTableViewCell : public ui::TableViewCell, public ui::ImageDownloaderDelegate {
 public:
  static constexpr const char* kIdentifier = "ZATeamHomeTableViewCell";
  ZATeamHomeTableViewCell();
  ~ZATeamHomeTableViewCell() override;
  static double height() { return 55; }
  void setInfo(const ZEJson& item);
  void setHighlighted(bool highlighted, bool animated = false) override;
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  ui::Label& titleLabel() { return *title_; }

 private:
  std::shared_ptr<ui::ImageView> icon_, pressed_;
  std::shared_ptr<ui::Label> title_, info_;
};

class ZATeamHomePageViewController : public ZEListScreen, public ui::ImageDownloaderDelegate {
 public:
  ZATeamHomePageViewController();
  ~ZATeamHomePageViewController() override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  void widgetDidPop() override;

  void refreshList();
  void refreshWelcomeList();
  void sendCheckUnreadRequest();
  // Nothing for no ids; empty slots are left out.
  void _joinGroup(const std::string& gids);
  ZEJson _getCategoryListData() const;
  ZEJson _getRandomListData() const;
  void _updateUI();
  void _buildTypeButtons();
  bool welcomeMode() const { return welcomView_ && !welcomView_->isHidden(); }
  // The chosen groups of the welcome grid, joined by ",".
  std::string selectedGroupIds() const;

  // Taps.
  void searchButtonPressed();
  void myJoinTeamButtonPressed();
  void myFavButtonPressed();
  void myLikeButtonPressed();
  void shakeButtonPressed();
  void recommendButtonPressed(int index);
  void refreshButtonPressed();
  void startExperienceButtonPressed();

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { refreshList(); }
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return ZATeamHomeTableViewCell::height(); }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  ZEPullRefreshTableView& homeTableView() { return *listTable(); }
  ui::View& welcomView() { return *welcomView_; }
  const std::vector<std::shared_ptr<ZATeamWelcomeTypeButton>>& typeButtonArray() const {
    return typeButtonArray_;
  }
  ZAMsgTabNewTagView& myJoinAlertNum() { return *myJoinAlertNum_; }
  ZAMsgTabNewTagView& myFavAlertNum() { return *myFavAlertNum_; }
  ui::Label& recommendNumLabel(int i) { return *recommendNumLabel_[i]; }
  ui::Button& recommendButton(int i) { return *recommendBtn_[i]; }
  ui::Button& entryButton(int i) { return *entryBtn_[i]; }
  ui::Button& welcomButton() { return *welcomButton_; }
  ZATeamJoinFeedback& feedback() { return feedback_; }

 protected:
  ui::ViewRef loadView() override;
  // The table lists the group categories; the welcome's groups, the unread counts
  // and the join are the screen's own requests.
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;

 private:
  void observe(const char* category);
  void _setReommendNum(const std::vector<std::string>& counts);
  void push(const std::string& uuid, const base::Value& data = {});
  void setWelcomeMode(bool on);

  std::shared_ptr<ui::View> tableHeaderView_, welcomView_;
  std::shared_ptr<ui::Button> recommendBtn_[3], entryBtn_[4], welcomButton_;
  std::shared_ptr<ui::Label> recommendNumLabel_[3];
  std::shared_ptr<ui::ImageView> recommendIconView_[3], recommendPlate_[3];
  std::shared_ptr<ZAMsgTabNewTagView> myJoinAlertNum_, myFavAlertNum_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  std::vector<std::shared_ptr<ZATeamWelcomeTypeButton>> typeButtonArray_;
  ZATeamJoinFeedback feedback_;
};
