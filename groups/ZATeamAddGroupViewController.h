#pragma once

// The groups a feed item says a user joined ("%@的小组"): the item's own "glist",
// no request of its own. A row opens the group's page; its join button joins the
// group, marks the row joined and patches the viewer's joined, visited and
// category lists.

#include <memory>

#include "core/ZEDataObserver.h"
#include "frame/ZEBaseViewController.h"
#include "groups/ZATeamJoinFeedback.h"
#include "groups/ZATeamListViewCell.h"
#include "platform/ui/TableView.h"

class ZATeamAddGroupViewController : public ZEBaseViewController,
                                     public ZEDataObserver,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ZATeamListViewCellDelegate {
 public:
  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;

  void addTeamClicked(ZATeamListViewCell& cell) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return ZATeamListViewCell::rowHeight(); }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  ZEJson groups() const;
  ui::TableView& tableView() { return *tableView_; }
  ZATeamJoinFeedback& joinFeedback() { return join_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ui::TableView> tableView_;
  ZATeamJoinFeedback join_;
};
