#pragma once

// The groups the last shake found ("摇一摇"), one row each; a row opens the
// group's page. The list sends nothing of its own: it shows what the shake
// screen's search left in the shake store.

#include <memory>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEPullRefreshTableView.h"

class ZATeamShakeListViewController : public ZEBaseViewController,
                                      public ZEDataObserver,
                                      public ui::TableViewDataSource,
                                      public ZEPullRefreshTableViewDelegate {
 public:
  void viewDidLoad() override;
  void viewDidUnload() override;
  bool widgetWillShow(bool animated) override;
  void widgetDidPop() override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override { table.startRefresh(true); }
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  ZEPullRefreshTableView& tableView() { return *tableView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZEDataObserver> self();
  void answered();

  std::shared_ptr<ZEPullRefreshTableView> tableView_;
};
