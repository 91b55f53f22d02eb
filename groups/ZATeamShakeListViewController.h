#pragma once

// The groups the last shake found ("摇一摇"), one row each; a row opens the
// group's page. The list sends nothing of its own: it shows what the shake
// screen's search left in the shake store, and a pull only shows the header.

#include <memory>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"

class ZATeamShakeListViewController : public ZEListScreen {
 public:
  ZATeamShakeListViewController();

  void viewDidLoad() override;
  bool widgetWillShow(bool animated) override;

  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override { table.startRefresh(true); }
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  ZEPullRefreshTableView& tableView() { return *listTable(); }

 protected:
  std::vector<std::string> listCategories() const override;
  void listFailed(std::size_t list, const std::shared_ptr<ZETask>& task) override;
};
