#pragma once

// One screen for five lists of groups, chosen by the "type" of its data: 0 the
// groups a user joined, 1 those the user visits often, 2 the groups of one
// category ("cateid"; paged by 10), 3 hot groups, 4 groups the user may like.
// "uid" names whose lists they are (the data id of every request); "profile"
// marks a profile's list, whose empty state for the signed-in user offers a
// way back to the group home. A row opens the group's page; its join button
// joins the group and marks it joined in every cached list.

#include <memory>
#include <string>

#include "frame/ZEListScreen.h"
#include "groups/ZATeamJoinFeedback.h"
#include "groups/ZATeamListViewCell.h"

class ZATeamListViewController : public ZEListScreen, public ZATeamListViewCellDelegate {
 public:
  static constexpr int kPageSize = 10;
  ZATeamListViewController();

  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetDidPush(bool animated) override;
  void widgetWillDisAppear() override;

  void refresh();
  // Only a category's list has pages.
  bool paged() const { return type() == 2; }
  bool _isEmpty() const { return !array_ || array_->empty(); }
  int type() const;
  std::int64_t listUid() const;
  // The data category of the list type, or nullptr.
  static const char* categoryOfType(int type);
  // The empty-state text of the list.
  std::string emptyText() const;
  bool bottomButtonShown() const;

  void addTeamClicked(ZATeamListViewCell& cell) override;
  void addTeamClick();

  // A join is heard beside the list: every join marks the cached lists, and the
  // screen's own is reported.
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { refresh(); }
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  ZEPullRefreshTableView& tableView() { return *listTable(); }
  const base::ArrayRef& array() const { return array_; }
  ZATeamJoinFeedback& joinFeedback() { return join_; }
  ZEGetMoreCell& getMoreCell() { return *getMoreRow(); }

 protected:
  ui::ViewRef loadView() override;
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;
  bool canGetMore(std::size_t) const override { return paged() && !_isEmpty(); }
  void getMore(std::size_t list) override;

 private:
  std::shared_ptr<ui::TableViewCell> emptyCell_;
  std::shared_ptr<ui::Label> emptyLabel_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Button> button_;
  base::ArrayRef array_;
  ZATeamJoinFeedback join_;
};
